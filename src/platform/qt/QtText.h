#pragma once
// The Qt edge of the CP932 texts: what is shown and what is typed.
#include <QString>

#include <string>

#include "platform/Cp932.h"

namespace platform {

inline QString ToQ(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }
inline std::string FromQ(const QString& s) { return Utf8ToCp932(s.toStdString()); }

}  // namespace platform
