#pragma once
// Message ids of the document model's own texts (lang/*/10_document.txt).

// "Failed to acquire memory for the DB.": a growing store of the document ran out of memory.
inline constexpr int kMsgDbMemory = 0x092000;
// A text longer than a drawing file keeps was cut when it was put into the document; followed
// by the element's kind and the start of the text.
inline constexpr int kMsgTextCut = 0x092001;
