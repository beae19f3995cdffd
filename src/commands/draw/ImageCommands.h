#pragma once
// The image commands: insert a picture file at its natural size (6200), move an image
// (6210), give it another file (6220), resize it freely (6230) or keeping its proportions
// (6240). An image element holds its file's path; the picture is read when drawn. Command
// objects registered in ImageCommands.cpp.
#include <cstdint>
#include <string>

// Resolution in dots per inch and size in pixels of a picture file. A bitmap gives the
// resolution it records (below 10 or above 10000 dpi, 0 included, counts as 96); a JPEG
// picture 96. False, with the outputs unchanged, for a file of another type and for a file
// that cannot be read or is not a picture of its type.
bool GetPictureInfo(const std::string& path, int32_t& dpi, int32_t& width, int32_t& height);
