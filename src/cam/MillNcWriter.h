#pragma once
// The MILL NC program writer: the job's process rows and the MILL post become one NC program
// (CP932, CR LF). The assembly is a pure function of the stages and the post, so it is tested
// and measured without a window; WriteMillNcProgram adds the file dialog, the questions, the
// atomic write and the end of the job.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cam/CamJob.h"
#include "cam/MillPost.h"

class TMDIChild;

namespace cam {

// One collected line: its key read as integers (row, position digit, order digit, tool slot)
// and the rest of the line from the marker on.
struct TMillNcLine {
  int32_t Row = 0;
  int16_t Slot = 0;                  // 0 to 999
  uint8_t Position : 4 = 0, Order : 4 = 0;  // 0 to 9
  char Marker = '\0';                // the text's first character, '\0' for an empty text
  std::string_view Text;  // marker + NC text, in the stage's line (valid while the stages are)
};

// The program body is one buffer of lines each followed by CR LF, as the file holds them, so
// that building it makes no string per line; `Ends` holds where each line's text ends.
struct TMillNcBody {
  std::vector<TMillNcLine> Collected;
  std::vector<uint32_t> Ordered;  // the collected lines' indices in output order
  std::string Text;
  std::vector<size_t> Ends;
  bool Overlap = false;
  size_t LineCount() const { return Ends.size(); }
  std::string_view Line(size_t i) const {
    const size_t start = i == 0 ? 0 : Ends[i - 1] + 2;
    return std::string_view(Text).substr(start, Ends[i] - start);
  }
  std::vector<std::string> Lines() const;
};

// Steps 2 to 7 of the writer: collect, regroup by tool (ToolOptimize), read the tool lines
// and build the program body.
TMillNcBody BuildMillNcBody(const std::vector<const tgCamStge*>& rows, const MillPostRecord& post);

struct TMillNcHead {
  std::string PostName;     // millPostCombo's text
  std::string FileName;     // the program's name without folder, upper case
  std::optional<std::string> SpecComment;  // "(material-height date)" when wanted
  std::optional<std::string> ONumber;      // the O number as typed, when asked and given
};

// The whole program as the file's bytes (lines end in CR LF).
std::string MillNcProgramText(const std::vector<const tgCamStge*>& rows, const MillPostRecord& post,
                              const TMillNcBody& body, const TMillNcHead& head);
// The same bytes, built in the body's buffer where it has room (the body's text is used up).
std::string MillNcProgramText(const std::vector<const tgCamStge*>& rows, const MillPostRecord& post,
                              TMillNcBody&& body, const TMillNcHead& head);

// The MILL tab's stop button: asks the file name, writes the program, starts the NC viewer and
// editor of the settings on it (platform/ProgramStart.h) and ends the job (the
// shell's part of the end, the tool pages and buttons, goes through `endJob`, called with
// true when the program was written and loaded into the editor).
void WriteMillNcProgram(TMDIChild& window, const MillPostRecord& post = TheMillPost());

}  // namespace cam
