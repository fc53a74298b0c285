/*
 * Defines the two program-wide records and the rules that fill and adjust them. SetDefaults leaves
 * the source kind and site option as they were, so a choice made before it survives. The pit and
 * well rules depend on the source kind, which must be set before they are called.
 */
#include "moundex/params/run_parameters.h"

namespace moundex {

RunParameters runParameters;
ProgramState programState;

void LoadDefaults() { SetDefaults(runParameters); }

void SetDefaults(RunParameters& p) {
  p.rechargeRate = 6;
  p.dischargeRate = 500;
  p.transmissivity = 10000;
  p.specificYield = 0.15;
  p.beginningTime = 15;
  p.finalTime = 15;
  p.timeIncrement = 15;
  p.periodEnd = 15;
  p.beginningDistance = 0;
  p.finalDistance = 400;
  p.distanceIncrement = 100;
  p.depthOrThickness = 25;
  p.angle = 0;
  p.siteDistance = 200;
  p.calculateMoundProfile = "YES";
  p.calculateStreamDischarge = "YES";
  p.basinWidth = 200;
  p.basinLength = 200;
}

bool PitWidthTakenForWell(const RunParameters& p) { return p.sourceKind == RechargePit && p.basinWidth == 1; }

// Reverses ApplyWellRule after a change to a pit. The width alone decides: 1 by 300 also becomes
// 200 by 200.
void ApplyPitRule(RunParameters& p) {
  if (PitWidthTakenForWell(p)) {
    p.basinWidth = 200;
    p.basinLength = 200;
  }
}

void ApplyWellRule(RunParameters& p) {
  if (p.sourceKind == DischargeWell) {
    p.basinWidth = 1;
    p.basinLength = 1;
  }
}

bool ProfileAsked(const RunParameters& p) {
  return p.siteOption != StreamInVicinity || p.calculateMoundProfile == "YES";
}

bool StreamTableAsked(const RunParameters& p) {
  return p.siteOption == StreamInVicinity && p.calculateStreamDischarge == "YES";
}

void ResetProgramRecords() {
  runParameters = RunParameters{};
  programState = ProgramState{};
}

}  // namespace moundex
