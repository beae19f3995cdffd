#pragma once
// The CAM side's six work offsets G54 (index 0) to G59 (index 5): zero points of the machine
// coordinate system that NC programs refer to. Program-wide, shared by all drawings.
#include <cstdint>
#include <string>

struct tgWorkOffset {
  uint8_t Set = 0;  // 1 once the offset has been entered
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;   // kept for the CAM side; the offset command leaves it alone
};

inline constexpr int32_t kWorkOffsetCount = 6;
// The table; WorkOffsets()[n - 54] is offset Gn.
tgWorkOffset* WorkOffsets();
// Clears all six (the CAM tabs' clear buttons, the tests).
void ClearWorkOffsets();
// The hint a work-offset button shows for an entered point: "X10 : Y20.5" (numbers in the
// shortest general form, 15 significant digits at most).
std::string WorkOffsetHint(double x, double y);
