// The program-wide records of moundex: the one current set of run inputs, the
// state shared by the menus, checks, results options and run files, and the
// constants set at start-up and at every run setup.
#pragma once

#include <array>
#include <string>

namespace moundex {

enum SourceKind : int { RechargePit = 1, DischargeWell = 2 };
enum SiteOption : int { StreamInVicinity = 1, NoStream = 2, ImpermeableBoundary = 3 };

// The site as the export, the batch table and the plan map name it; any other
// option reads as no stream, as the computation takes it.
inline const char* SiteOptionName(int siteOption) {
  switch (siteOption) {
    case StreamInVicinity:
      return "STREAM IN VICINITY";
    case ImpermeableBoundary:
      return "IMPERMEABLE BOUNDARY";
    default:
      return "NO STREAM IN VICINITY";
  }
}

// Constants used across the program. Several are single-precision values widened to
// double, written here with the double value that results, because every printed
// figure depends on the exact value used.
inline constexpr double GpmToCubicFeetPerDay = 192.50048828125;
inline constexpr int ValueStoreLastIndex = 4000;
inline constexpr double SmallOffset = 9.99999883788405E-06;  // 1E-5 in single precision
inline constexpr double Pi = 3.141592654;                    // the value, not full precision
inline constexpr double DegreesToRadians = Pi / 180.0;
inline constexpr double StreamSpacingFactor = 2.0;
inline constexpr int HeldFileLimit = 10;
// Entries 0 (the run just computed) to 11: the start of the record after the
// tenth held file is kept too.
inline constexpr int HeldTableSize = HeldFileLimit + 2;
// A held run's record in the value store: its leading items from its start, its
// values from HeldRecordValuesOffset cells after it. The run just computed keeps
// its values from cell 0, so its record "starts" that many cells before it.
inline constexpr int HeldRecordValuesOffset = 20;

inline constexpr const char* SurfaceMessage = "THE MOUND HAS REACHED THE SURFACE";
inline constexpr const char* SurfaceMessageBy = "THE MOUND HAS REACHED THE SURFACE BY";
inline constexpr const char* EndOfRunLabel = "PRESS <ENTER> TO CONTINUE ";

struct RunParameters {
  int sourceKind = 0;
  int siteOption = 0;
  double rechargeRate = 0;    // ft/day (pit)
  double dischargeRate = 0;   // gallons per minute (well)
  double transmissivity = 0;  // sq ft/day
  double specificYield = 0;
  double beginningTime = 0;  // days
  double finalTime = 0;
  double timeIncrement = 0;
  double periodEnd = 0;          // end of the recharge or discharge period, days
  double beginningDistance = 0;  // ft; never assigned, always 0
  double finalDistance = 0;      // ft; 0 means up to the stream or boundary
  double distanceIncrement = 0;
  double depthOrThickness = 0;  // depth to water (pit) or saturated thickness (well), ft
  double angle = 0;             // degrees from the basin length axis, -90 to 90
  double siteDistance = 0;      // ft to the stream or boundary along the length axis
  std::string calculateMoundProfile = "YES";
  std::string calculateStreamDischarge = "YES";
  double basinWidth = 0;   // ft; always 1 for a well
  double basinLength = 0;  // ft; always 1 for a well
  bool operator==(const RunParameters&) const = default;
};

// One entry of the held-run table. The written behaviour names its fields
// fileStart(k), fileName(k), fileMoundProfile(k) and fileStreamDischarge(k):
// they are heldRuns[k].start, .name, .moundProfile and .streamDischarge.
struct HeldRun {
  int start = 0;             // the cell where the run's record begins
  std::string name;          // the file name as typed, without .DAT
  std::string moundProfile;  // the run's two flags, as its file held them
  std::string streamDischarge;
  bool operator==(const HeldRun&) const = default;
};

struct ProgramState {
  bool filesMode = false;
  bool anotherFileRead = false;
  int fileCount = 0;
  double selectedFile = 0;
  std::string saveAnswer;
  std::string driveLetter;
  std::string fileBaseName;
  int valueCount = 0;

  // Held-run table; entry 0 is the run just computed.
  std::array<HeldRun, HeldTableSize> heldRuns{};

  // Picture state.
  int plotColour = 0;
  int graphicsReplay = 0;
  int titleLine = 0;
  int compareCount = 0;
  std::array<int, 4> compareFiles{};

  // Run setup values.
  double baseLevel = 20;  // vertical plotting base: 159 pit, 20 well
  bool operator==(const ProgramState&) const = default;
};

// The two questions of a stream run. Only "YES" asks for the result: a flag that
// is neither "YES" nor "NO" (a run file written elsewhere) counts as "NO"
// everywhere. Runs without a stream always have a profile and never a stream table.
bool ProfileAsked(const RunParameters& p);
bool StreamTableAsked(const RunParameters& p);

// The one current record of each kind, alive for the whole program.
extern RunParameters runParameters;
extern ProgramState programState;

// Every field but the source kind and site option to its default.
void LoadDefaults();
void SetDefaults(RunParameters& p);
// The values fixed again at every run setup (the output channel included).
void PrepareRunSetup();
// A pit whose width is exactly 1 ft: the parameter screen takes it for the
// source a well run left and restores 200 x 200 when it is next drawn.
bool PitWidthTakenForWell(const RunParameters& p);
// Pit: a width of exactly 1 (left from a well run) restores 200 x 200.
void ApplyPitRule(RunParameters& p);
// Well: the source is always 1 ft by 1 ft.
void ApplyWellRule(RunParameters& p);
// Start-up state of the two records: defaults not yet loaded, all state zero.
// ResetProgramState (flow) resets them with every other piece of state.
void ResetProgramRecords();

}  // namespace moundex
