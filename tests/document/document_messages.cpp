// The document test program shows what documents report as the program does.
#include "support/document_messages.h"
