#pragma once
// Error codes of the script engine and their texts. Every failure is one code with a source
// position; 1 to 45 arise while loading, 32768 and up while running.
#include <cstdint>
#include <string>

namespace script {

enum : uint16_t {
  ENoError = 0,
  ECanNotReadProperty = 1,
  ECanNotWriteProperty = 2,
  EUnknownIdentifier = 3,
  EIdentifierExpected = 4,
  ESemicolonExpected = 5,
  EBeginExpected = 6,
  EDuplicateIdentifier = 7,
  EUnexpectedEndOfFile = 8,
  EColonExpected = 9,
  ESyntaxError = 10,
  EStringError = 11,
  EErrorInStatement = 12,
  EAssignmentExpected = 13,
  ETypeMismatch = 14,
  EErrorInExpression = 15,
  ERoundOpenExpected = 16,
  ERoundCloseExpected = 17,
  EVariableExpected = 18,
  ECommaExpected = 19,
  EThenExpected = 20,
  EPeriodExpected = 21,
  EParameterError = 22,
  EToExpected = 23,
  EDoExpected = 24,
  EOfExpected = 25,
  EEndExpected = 26,
  EOpenBlockExpected = 27,
  ECloseBlockExpected = 28,
  EConstantExpected = 29,
  EIsExpected = 30,
  EIntegerExpected = 31,
  ECloseRoundExpected = 32,
  EUntilExpected = 33,
  EClassNotAllowedHere = 34,
  EClassTypeExpected = 35,
  ENotSupported = 36,
  EUnsatisfiedForward = 37,
  EConstructorExpected = 38,
  EInheritedNotAllowed = 39,
  EPropertyAccessError = 40,
  EObjectExpected = 41,
  ECommentError = 42,
  ECharError = 43,
  EExceptExpected = 44,
  EStringExpected = 45,

  EUnitNotFound = 32768,
  EClassNotCreated = 32769,
  EOutOfRange = 32770,
  EDivideByZero = 32771,
  ENotSupportedCommand = 32772,
  EExitCommand = 32773,
  EClassAlreadyFreed = 32774,
  EClassReferenceNotAssigned = 32775,
  EVariantIsNil = 32776,
  ECustomError = 32777,
  EOutOfMemory = 32778,
};

// One recorded error: code (0 none), byte offset of the token current when it was recorded
// (-1 with no error), its parameter text and the module that recorded it.
struct TIFSError {
  uint16_t ErrorCode = 0;
  int32_t ErrorPosition = -1;
  std::string ErrorParam;
  std::string ErrorModule;
};

// The Japanese text of a code, in CP932 bytes like every text of the engine. Only 3, 37 and
// 32777 use the parameter; codes without a text give an empty string.
std::string ErrorToString(uint16_t code, const std::string& param);

}  // namespace script
