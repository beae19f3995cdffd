#pragma once
// Two recordings of painting calls compared call by call, with the pen, brush and font each
// call was made with: what the tests of the redraw's shortcuts ask of a shortcut.
#include <gtest/gtest.h>

#include <vector>

#include "platform/RecordingCanvas.h"

namespace pvtest {

inline void ExpectSameCalls(const std::vector<platform::RecordingCanvas::Call>& a,
                            const std::vector<platform::RecordingCanvas::Call>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(a[k].op, b[k].op);
    EXPECT_EQ(a[k].args, b[k].args);
    EXPECT_EQ(a[k].text, b[k].text);
    EXPECT_EQ(a[k].pen.colour, b[k].pen.colour);
    EXPECT_EQ(a[k].pen.width, b[k].pen.width);
    EXPECT_EQ(a[k].pen.style, b[k].pen.style);
    EXPECT_EQ(a[k].pen.mode, b[k].pen.mode);
    EXPECT_EQ(a[k].brush.colour, b[k].brush.colour);
    EXPECT_EQ(a[k].brush.style, b[k].brush.style);
    EXPECT_EQ(a[k].font, b[k].font);
    EXPECT_EQ(a[k].fontColour, b[k].fontColour);
  }
}

}  // namespace pvtest
