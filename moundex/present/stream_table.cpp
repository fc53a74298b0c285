// The stream discharge table printed through channel 1: its title and headers,
// then each output time's rows and total, as computed at the end of a run or as
// read back from the store.
#include "moundex/present/stream_table.h"

#include <cstddef>
#include <vector>

#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/stream_discharge.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

namespace {

constexpr Stream Out = Stream::PrintChannel;
constexpr const char* RowPicture = "    ######.#  ###.###     #####.#";
constexpr const char* TotalPicture = "TOTAL DISCHARGE = +#.#####^^^^ CUBIC FT./DAY";
constexpr const char* ReplayPause = "PRESS <ENTER> TO CONTINUE ";

}  // namespace

void PrintStreamTableHeading(const RunParameters& p) {
  PrintSpaces(Out, 10);
  PrintText(Out, p.sourceKind == RechargePit ? "DISCHARGE TO STREAM" : "RECHARGE FROM STREAM", TextEnd::EndLine);
  EndLine(Out);
  PrintSpaces(Out, 5);
  PrintText(Out, "DISTANCE", TextEnd::SameLine);
  TabTo(Out, 17);
  PrintText(Out, "HEAD", TextEnd::SameLine);
  TabTo(Out, 25);
  PrintText(Out, "DISCHARGE/", TextEnd::EndLine);
  TabTo(Out, 6);
  PrintText(Out, "ALONG", TextEnd::SameLine);
  TabTo(Out, 18);
  PrintText(Out, "AT", TextEnd::SameLine);
  TabTo(Out, 28);
  PrintText(Out, "UNIT", TextEnd::EndLine);
  TabTo(Out, 6);
  PrintText(Out, "STREAM", TextEnd::SameLine);
  TabTo(Out, 16);
  PrintText(Out, "1 FOOT", TextEnd::SameLine);
  TabTo(Out, 27);
  PrintText(Out, "LENGTH", TextEnd::EndLine);
  TabTo(Out, 7);
  PrintText(Out, "(FT)", TextEnd::SameLine);
  TabTo(Out, 17);
  PrintText(Out, "(FT)", TextEnd::SameLine);
  TabTo(Out, 24);
  PrintText(Out, "(SQ.FT./DAY)", TextEnd::EndLine);
  EndLine(Out);
}

void PrintStreamTableTime(const RunParameters& p, const StreamTableRows& rows) {
  PrintNumber(Out, rows.time, Separator::None);
  PrintText(Out, " DAYS", TextEnd::EndLine);
  EndLine(Out);
  for (std::size_t n = 0; n < rows.heads.size(); ++n) {
    PrintFormatted(Out, RowPicture, {rows.distances[n], rows.heads[n], rows.heads[n] * p.transmissivity});
    EndLine(Out);
  }
  EndLine(Out);
  PrintFormatted(Out, TotalPicture, {rows.total});
  EndLine(Out);
  EndLine(Out);
  PresentScreenIfDue();
}

void PrintStoreFullMessage() { PrintText(Out, StoreFullMessage, TextEnd::EndLine); }

namespace {

long long OutputTimeCount(const ProfilePlotGeometry& geometry) {
  return geometry.lastTimeIndex < geometry.firstTimeIndex ? 0 : geometry.lastTimeIndex - geometry.firstTimeIndex + 1;
}

}  // namespace

void PrintStoredStreamTable(const RunParameters& p, const ProfilePlotGeometry& geometry, const ResultGrid& store,
                            int position, int lastStored) {
  if (position > lastStored) {
    // The run found no room for the spacing factor and stored no table.
    PrintStoreFullMessage();
    return;
  }
  const double spacingFactor = store.values[static_cast<std::size_t>(position)];
  const std::vector<StreamTableRows> table =
      StoredStreamTable(p, geometry, store, position + 1, spacingFactor, lastStored + 1);
  PrintStreamTableHeading(p);
  for (std::size_t n = 0; n < table.size(); ++n) {
    PrintStreamTableTime(p, table[n]);
    if (n + 1 < table.size()) {
      // A printout runs on to its end, as the results table does; the empty
      // line the pause leaves is printed all the same.
      if (!PrintChannelOnPrinter()) InputText(ReplayPause, QuestionMark::No);
      EndLine(Out);
    }
  }
  if (static_cast<long long>(table.size()) < OutputTimeCount(geometry)) PrintStoreFullMessage();
}

}  // namespace moundex
