#pragma once
// Message ids of the document model's own texts (lang/*/10_document.txt).

// "Failed to acquire memory for the DB.": a growing store of the document ran out of memory.
inline constexpr int kMsgDbMemory = 0x092000;
