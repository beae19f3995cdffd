// The MILL NC program writer.
#include "cam/MillNcWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "base/Config.h"
#include "base/EditorControl.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "cam/CamMachining.h"
#include "cam/MillStage.h"
#include "document/WorkOffsets.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "platform/AtomicWriter.h"
#include "platform/Cp932.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/ProgramStart.h"
#include "platform/Ui.h"

namespace cam {
namespace {
constexpr int32_t kTxtFileName = 0x321910, kTxtUpdate = 0x321920, kTxtOverlap = 0x321930, kTxtONumber = 0x321940;
constexpr int32_t kTxtCannotCreate = 0x321950, kTxtRowNoStage = 0x321960;

int32_t Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// A stage line's key: position digit, order digit, three tool digits, then the marker.
TMillNcLine ReadLine(int32_t row, const std::string& s) {
  TMillNcLine l;
  l.Row = row;
  l.Position = uint8_t(s.size() > 0 ? Digit(s[0]) : 0) & 15;
  l.Order = uint8_t(s.size() > 1 ? Digit(s[1]) : 0) & 15;
  int32_t slot = 0;
  for (size_t i = 2; i < 5 && i < s.size(); ++i) slot = slot * 10 + Digit(s[i]);
  l.Slot = int16_t(slot);
  l.Text = s.size() > 5 ? std::string_view(s).substr(5) : std::string_view();
  l.Marker = l.Text.empty() ? '\0' : l.Text[0];
  return l;
}

bool ReadMillNumber(std::string_view text, double& v) { return platform::ParseReal(text, v) && std::isfinite(v); }

char Marker(const TMillNcLine& l) { return l.Marker; }
std::string_view AfterMarker(std::string_view t) { return t.empty() ? t : t.substr(1); }

// A move line's lengths without a decimal point, in the control's least increment (10 to the
// minus `digits` mm), as a control without decimal-point input reads them: "X10.5" with three
// digits is "X10500". Feeds, speeds, codes and comments stay as they are. Appended to `out`.
void AppendWithoutPoint(std::string& out, std::string_view line, int digits) {
  static constexpr std::string_view kLengths = "XYZIJKRQ";
  const double scale = std::pow(10.0, digits);
  int depth = 0;
  for (size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (depth > 0 || kLengths.find(c) == std::string_view::npos) {
      out += c, ++i;
      continue;
    }
    size_t e = i + 1;
    if (e < line.size() && (line[e] == '-' || line[e] == '+')) ++e;
    while (e < line.size() && ((line[e] >= '0' && line[e] <= '9') || line[e] == '.')) ++e;
    const std::string_view word(line.data() + i + 1, e - i - 1);
    double v;
    if (word.find('.') == std::string_view::npos || !ReadMillNumber(word, v) || !(std::fabs(v * scale) < 1e15)) {
      out.append(line, i, e - i);
    } else {
      const long long n = std::llround(v * scale);
      char b[24];
      const auto [end, ec] = std::to_chars(b, b + sizeof b, n);
      out += c;
      out.append(b, size_t(end - b));
    }
    i = e;
  }
}

// How a stage's move words are put out: relative to the origin of its work offset when the
// post names the offsets, else brought back into the first frame; without the post's decimal
// point, in the least increment of its digits after the point (2 or 4, else 3).
struct TStageWords {
  TStageWords(const std::vector<const tgCamStge*>& rows, const MillPostRecord& post)
      : WorkNoOut(post.WorkNoOut() != 0), FloatOut(post.FloatOut() != 0),
        Digits(post.FloatRound() == 2 || post.FloatRound() == 4 ? post.FloatRound() : 3) {
    const tgWorkOffset& g54 = WorkOffsets()[0];
    RefX = g54.Set ? g54.X : rows.empty() ? 0.0 : rows[0]->OriginX;
    RefY = g54.Set ? g54.Y : rows.empty() ? 0.0 : rows[0]->OriginY;
  }
  // Appends the words of `t`, a line of stage `st`, to `out`.
  void Append(std::string& out, const tgCamStge& st, std::string_view t) const {
    std::string shifted;
    if (!WorkNoOut) {
      const double dx = st.OriginX - RefX, dy = st.OriginY - RefY;
      if (dx != 0 || dy != 0) {
        shifted = ShiftXyWords(std::string(t), dx, dy, ReadMillNumber, mill::MillNum);
        t = shifted;
      }
    }
    if (FloatOut)
      out.append(t);
    else
      AppendWithoutPoint(out, t, Digits);
  }
  bool WorkNoOut, FloatOut;
  int Digits;
  double RefX = 0, RefY = 0;
};

// printf of one integer into `out`.
void AppendFmt(std::string& out, const char* f, int v) {
  char b[32];
  const int n = std::snprintf(b, sizeof b, f, v);
  out.append(b, size_t(std::clamp(n, 0, int(sizeof b) - 1)));
}
}  // namespace

namespace {
size_t TailBytes(const std::vector<const tgCamStge*>& rows);
}  // namespace

std::vector<std::string> TMillNcBody::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(LineCount());
  for (size_t i = 0; i < LineCount(); ++i) lines.emplace_back(Line(i));
  return lines;
}

TMillNcBody BuildMillNcBody(const std::vector<const tgCamStge*>& rows, const MillPostRecord& post) {
  TMillNcBody r;
  {
    size_t total = 0;
    for (const tgCamStge* st : rows) total += st->NcText.size();
    r.Collected.reserve(total);
    r.Ends.reserve(total + 16);
  }
  // A line of the body: its text and CR LF, appended in place.
  const auto begin = [&r]() -> std::string& { return r.Text; };
  const auto end = [&r] {
    r.Ends.push_back(r.Text.size());
    r.Text.append("\r\n", 2);
  };
  const auto push = [&](std::string_view t) {
    begin().append(t);
    end();
  };
  // The tool order, read as the lines are collected: each slot's (three digits, 0 to 999)
  // place by its first appearance.
  std::vector<int32_t> rankOfSlot(1000, -1);
  int32_t slotsSeen = 0;
  size_t bytes = 64;
  for (size_t row = 0; row < rows.size(); ++row)
    for (const std::string& s : rows[row]->NcText) {
      const TMillNcLine& l = r.Collected.emplace_back(ReadLine(int32_t(row), s));
      if (rankOfSlot[size_t(l.Slot)] < 0) rankOfSlot[size_t(l.Slot)] = slotsSeen++;
      bytes += l.Text.size() + 1;
    }
  // The body holds about the lines' texts with CR LF for each marker; room for what the tool
  // changes, offsets and sequence numbers add.
  // Room also for the program's head and tail, so that the program can be built in this
  // buffer (MillNcProgramText of a body given up).
  r.Text.reserve(bytes + bytes / 8 + 4096 + TailBytes(rows));

  if (!post.ToolOptimize()) {
    r.Ordered.resize(r.Collected.size());
    for (size_t i = 0; i < r.Ordered.size(); ++i) r.Ordered[i] = uint32_t(i);
  } else {
    // A run is the collected lines from `runStart` up to the line that closes it.
    std::vector<std::pair<uint64_t, uint32_t>> keys;
    size_t runStart = 0;
    auto flush = [&](size_t runEnd) {
      // By order digit, then tool order; collected order kept within one tool: the lines'
      // indices sorted by one key (the index last, so a plain sort keeps them stable), so no
      // line is moved more than once.
      if (runEnd <= runStart) return;
      // A run of one tool (the usual case: a stage's lines) needs only its order digits
      // counted into place, which keeps the collected order within each digit.
      bool oneTool = true;
      for (size_t i = runStart + 1; i < runEnd && oneTool; ++i) oneTool = r.Collected[i].Slot == r.Collected[runStart].Slot;
      if (oneTool) {
        size_t at[11] = {};
        for (size_t i = runStart; i < runEnd; ++i) ++at[size_t(r.Collected[i].Order) + 1];
        for (size_t d = 1; d < 11; ++d) at[d] += at[d - 1];
        const size_t base = r.Ordered.size();
        r.Ordered.resize(base + (runEnd - runStart));
        for (size_t i = runStart; i < runEnd; ++i) r.Ordered[base + at[size_t(r.Collected[i].Order)]++] = uint32_t(i);
        return;
      }
      keys.clear();
      for (size_t i = runStart; i < runEnd; ++i) {
        const TMillNcLine& l = r.Collected[i];
        keys.push_back({(uint64_t(uint32_t(l.Order)) << 32) | uint64_t(uint32_t(rankOfSlot[size_t(l.Slot)])), uint32_t(i)});
      }
      std::sort(keys.begin(), keys.end());
      for (const auto& k : keys) r.Ordered.push_back(k.second);
    };
    r.Ordered.reserve(r.Collected.size());
    for (size_t i = 0; i < r.Collected.size(); ++i) {
      if (r.Collected[i].Position == 0) continue;
      flush(i);
      r.Ordered.push_back(uint32_t(i));
      runStart = i + 1;
    }
    flush(r.Collected.size());
  }

  // Tool lines: entry 0 and the entry after the last are slot 0, code 0.
  struct TTool {
    int32_t Slot = 0, Code = 0;
  };
  std::vector<TTool> tools(1);
  for (const uint32_t i : r.Ordered)
    if (const TMillNcLine& l = r.Collected[i]; Marker(l) == 'T') {
      int32_t code = 0;
      for (size_t k = 1; k < 4 && k < l.Text.size() && l.Text[k] >= '0' && l.Text[k] <= '9'; ++k)
        code = code * 10 + Digit(l.Text[k]);
      tools.push_back({l.Slot, code});
    }
  const size_t n = tools.size() - 1;
  tools.push_back({});

  // For each tool: whether a later tool has its code in another slot (the overlap warning),
  // and the next tool's code that differs from its own; both from the back, so the check
  // stays O(n log n) however many stages there are.
  std::vector<uint8_t> overlaps(n + 2, 0);
  std::vector<int32_t> nextCode(n + 2, 0);
  {
    struct TSeen {
      int32_t Slot;
      bool Several;
    };
    std::map<int32_t, TSeen> seen;
    for (size_t c = n; c >= 1; --c) {
      auto it = seen.find(tools[c].Code);
      if (it == seen.end()) {
        seen.emplace(tools[c].Code, TSeen{tools[c].Slot, false});
      } else {
        overlaps[c] = it->second.Several || it->second.Slot != tools[c].Slot;
        if (it->second.Slot != tools[c].Slot) it->second.Several = true;
      }
      if (c < n) nextCode[c] = tools[c + 1].Code != tools[c].Code ? tools[c + 1].Code : nextCode[c + 1];
    }
  }

  // Every stage's words are relative to the origin of its work offset: the program names the
  // offset when it changes, or the words come back into the first frame.
  const TStageWords words(rows, post);
  int32_t workNo = 0;
  auto pushMove = [&](const TMillNcLine& l) {
    const tgCamStge& st = *rows[size_t(l.Row)];
    if (words.WorkNoOut) {
      // An OSP control selects work coordinate system n with G15 Hn (G54 is H1).
      if (st.WorkNo != workNo)
        push(post.OkumaModeCheck() ? "G15H" + std::to_string(st.WorkNo - 53) : "G" + std::to_string(st.WorkNo));
      workNo = st.WorkNo;
    }
    words.Append(begin(), st, AfterMarker(l.Text));
    end();
  };

  const int atc = post.AtcMode();
  if (atc == 0) AppendFmt(begin(), "T%.2d", tools[n >= 1 ? 1 : 0].Code), end();
  size_t c = 0;
  int seq = 10;
  bool sameBefore = false, sameAfter = false;
  for (const uint32_t index : r.Ordered) {
    const TMillNcLine& l = r.Collected[index];
    const char m = Marker(l);
    if (m == 'T') {
      if (c < n) ++c;
      auto same = [&](size_t a, size_t b) { return tools[a].Code == tools[b].Code && tools[a].Slot == tools[b].Slot; };
      sameBefore = same(c, c - 1);
      sameAfter = same(c, c + 1);
      if (overlaps[c]) {
        AppendFmt(begin(), "(WARNING T%d IT OVERLAPS)", tools[c].Code), end();
        r.Overlap = true;
      }
      continue;
    }
    const size_t toolAt = l.Text.find("TOOL");
    if (toolAt != std::string::npos) {
      if ((m == '{' && sameBefore) || (m == '}' && sameAfter)) continue;
      switch (atc) {
        case 0:
          if (c < n && nextCode[c] != 0) AppendFmt(begin(), "T%02i", nextCode[c]), end();
          end();
          break;
        case 1: {
          std::string t(AfterMarker(l.Text));
          std::string code;
          AppendFmt(code, "T%02i", tools[c].Code);
          for (size_t at = t.find("TOOL"); at != std::string::npos; at = t.find("TOOL", at + code.size()))
            t.replace(at, 4, code);
          end();
          push(t);
          break;
        }
        case 2:
          push(l.Text.substr(toolAt + 4));
          end();
          break;
        default:
          break;
      }
      continue;
    }
    if (m == '{') {
      if (sameBefore) continue;
      const std::string_view t = AfterMarker(l.Text);
      if (post.SeqnNo() && t.substr(0, 2) == "(T") {
        AppendFmt(begin(), "N%04i", seq);
        seq += 10;
      }
      push(t);
      continue;
    }
    if (m == '}' && sameAfter) continue;
    if (m == ' ')
      pushMove(l);
    else
      push(AfterMarker(l.Text));
  }
  return r;
}

namespace {
void AppendLine(std::string& out, std::string_view s) {
  out.append(s);
  out.append("\r\n", 2);
}

// What the program holds ahead of the body: the stop code, the O number, the post and file
// comment, the comment naming the material, work height and date, the tool list and the
// machine-initialise block.
std::string ProgramHead(const MillPostRecord& post, const TMillNcBody& body, const TMillNcHead& head) {
  std::string out;
  if (post.StopCode()) AppendLine(out, "%");
  if (head.ONumber) AppendLine(out, head.ONumber->find('O') == std::string::npos ? "O" + *head.ONumber : *head.ONumber);
  AppendLine(out, "(POST=" + head.PostName + " FILE=" + head.FileName + ")");
  if (head.SpecComment) AppendLine(out, *head.SpecComment);
  AppendLine(out, "");
  if (post.ToolListComment()) {
    for (size_t i = 0; i < body.LineCount(); ++i) {
      const std::string_view s = body.Line(i);
      if (const size_t at = s.find("(T"); at != std::string_view::npos) AppendLine(out, s.substr(at));
    }
    AppendLine(out, "");
  }
  for (int l = 0; l < 5; ++l)
    if (std::string t = post.Parm(0, l); !t.empty()) AppendLine(out, t);
  return out;
}

// What follows the body: an empty line, the machine-end block, the stages' trailing lines
// (subprograms) and the stop code.
void AppendProgramTail(std::string& out, const std::vector<const tgCamStge*>& rows, const MillPostRecord& post) {
  AppendLine(out, "");
  for (int l = 0; l < 5; ++l)
    if (std::string t = post.Parm(1, l); !t.empty()) AppendLine(out, t);
  const TStageWords words(rows, post);
  for (const tgCamStge* st : rows)
    for (const std::string& s : st->NcText2) {
      words.Append(out, *st, s);
      out.append("\r\n", 2);
    }
  if (post.StopCode()) AppendLine(out, "%");
}

size_t TailBytes(const std::vector<const tgCamStge*>& rows) {
  size_t total = 5 * 67 + 16;
  for (const tgCamStge* st : rows)
    for (const std::string& s : st->NcText2) total += s.size() + s.size() / 2 + 2;
  return total;
}
}  // namespace

std::string MillNcProgramText(const std::vector<const tgCamStge*>& rows, const MillPostRecord& post,
                              const TMillNcBody& body, const TMillNcHead& head) {
  std::string out = ProgramHead(post, body, head);
  out.reserve(out.size() + body.Text.size() + TailBytes(rows));
  out.append(body.Text);
  AppendProgramTail(out, rows, post);
  return out;
}

std::string MillNcProgramText(const std::vector<const tgCamStge*>& rows, const MillPostRecord& post,
                              TMillNcBody&& body, const TMillNcHead& head) {
  const std::string start = ProgramHead(post, body, head);
  // The body's buffer becomes the program's when it has room for the head and the tail, so
  // that the body's bytes are not copied into a buffer of their own.
  if (body.Text.capacity() < start.size() + body.Text.size() + TailBytes(rows))
    return MillNcProgramText(rows, post, std::as_const(body), head);
  std::string out = std::move(body.Text);
  body.Ends.clear();
  out.insert(0, start);
  AppendProgramTail(out, rows, post);
  return out;
}

namespace {
void EndJob(TMDIChild& w, bool editorShown) {
  TMainFormState& f = w.Form();
  if (editorShown) Editor().Show();
  f.AcCommandExecute("millGoButton");
  f.SetControlDown("OriginButton", false);
  if (w.LocalOriginOn) w.DrawOriginMark(false);
  w.LocalOriginOn = 0;
  HoleList().clear();
  f.SetCamMode(0);
  CommandDispatcher(&w, kEvStart);
}

// The NC viewer or editor of the settings, started on the written program as its one
// argument; no name starts nothing, a start that fails beeps and the job ends all the same.
void StartNcTool(const std::string& tool, const std::string& program) {
  if (tool.empty()) return;
  if (!platform::StartDetachedProgram(tool, {program})) platform::Beep();
}

std::string Today() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y/%m/%d", &tm);
  return b;
}
}  // namespace

void WriteMillNcProgram(TMDIChild& w, const MillPostRecord& post) {
  TMainFormState& f = w.Form();
  const TCamGrid& grid = f.MillGrid;
  if (grid.Tag <= 0) return EndJob(w, false);

  // Every row must name a stage before anything is asked or written.
  std::vector<const tgCamStge*> rows;
  for (int32_t r = 0; r < grid.RowCount(); ++r) {
    const tgCamStge* st = StageOfRow(grid, r);
    if (!st) {
      platform::MessageBox(LookupMessage(kTxtRowNoStage) + " " + std::to_string(r + 1), f.AppTitle,
                           platform::MsgButtons::Ok, platform::MsgIcon::Warning);
      return;
    }
    rows.push_back(st);
  }

  static const char* const kExt[] = {"NC", "NCD", "DAT", "EIA", "MIN"};
  const int ext = post.Ext();
  std::vector<platform::FileFilter> filters;
  if (ext < 5)
    filters.push_back({std::string("NC Format Files (*.") + kExt[ext] + ")", std::string("*.") + kExt[ext]});
  else
    filters.push_back({"ALL Files (*.*)", "*.*"});
  ShowPrompt(&w, kTxtFileName);
  int type = 0;
  std::string path = platform::Ui().ChooseTextSaveFile("", ConfigDlg().NcFolder, "", filters, type);
  if (path.empty()) return CommandDispatcher(&w, kEvStart);
  const size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (ext < 5 && name.find('.') == std::string::npos) path += std::string(".") + kExt[ext];
  if (platform::FileExists(path) &&
      platform::MessageBox(path + "\n" + LookupMessage(kTxtUpdate), f.AppTitle, platform::MsgButtons::OkCancel,
                           platform::MsgIcon::Question) != platform::MsgResult::Ok)
    return CommandDispatcher(&w, kEvStart);

  TMillNcBody body = BuildMillNcBody(rows, post);
  if (body.Overlap)
    platform::MessageBox(LookupMessage(kTxtOverlap), f.AppTitle, platform::MsgButtons::Ok, platform::MsgIcon::Warning);

  TMillNcHead head;
  head.PostName = f.MillPostText;
  head.FileName = platform::UpperCase(path.substr(path.find_last_of("/\\") == std::string::npos
                                                      ? 0
                                                      : path.find_last_of("/\\") + 1));
  const TConfigDlg& cfg = ConfigDlg();
  if (cfg.SpecComment)
    head.SpecComment = "(" + f.MillMaterialText + "-" + f.MillWorkHeightText + " " + Today() + ")";
  if (post.ONo()) head.ONumber = platform::Ui().InputBox(f.AppTitle, LookupMessage(kTxtONumber), "");

  const std::string text = MillNcProgramText(rows, post, std::move(body), head);
  if (!platform::WriteFileAtomically(path, text)) {
    // The job stays, so the program can be written again elsewhere.
    platform::MessageBox(LookupMessage(kTxtCannotCreate) + "\n" + path, f.AppTitle, platform::MsgButtons::Ok,
                         platform::MsgIcon::Warning);
    return CommandDispatcher(&w, kEvStart);
  }
  if (cfg.NcEditorLoad) {
    Editor().SetText(text);
    Editor().SetModified(false);
    Editor().SetFileName(path);
  }
  if (cfg.NcViewExec) StartNcTool(cfg.NcViewTool, path);
  if (cfg.NcEditExec) StartNcTool(cfg.NcEditTool, path);
  EndJob(w, cfg.NcEditorLoad);
}

}  // namespace cam
