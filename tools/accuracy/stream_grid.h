// The stream tables and profiles of a grid of runs an engineer would make, drawn
// at random with a fixed seed, measured against the exact heads.
#pragma once

namespace accuracy {

// Writes the Markdown sections of the grid to stdout. With `dumpPath` also
// writes every station of every table, one line each, for a closer look.
void ReportStreamGrid(const char* dumpPath);

}  // namespace accuracy
