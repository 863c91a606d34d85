#pragma once
// The definition-file parser: statements and nested blocks read from the text
// form (".def") or the compiled form ("DTFA"), each handed to the handler that
// the caller's statement table names for it. The parser gives statements no meaning.

#include <vector>

#include "Lib/app/Report.h"
#include "Platform/Win32Types.h"

constexpr DWORD DEF_TOKEN_IDENTIFIER = 0;
constexpr DWORD DEF_TOKEN_STRING = 1;
constexpr DWORD DEF_TOKEN_NUMBER = 2;

// A token text holds at most 259 bytes and its terminator; a longer token is damage.
constexpr size_t DEF_TOKEN_TEXT_SIZE = 260;

struct DefToken {
    char text[DEF_TOKEN_TEXT_SIZE];
    DWORD kind;
};

// Token 0 is the statement's name, tokens 1 onward are its arguments.
struct DefStatement {
    std::vector<DefToken> tokens;
};

constexpr UINT DEF_PHASE_STATEMENT = 0;    // ended by ";"
constexpr UINT DEF_PHASE_BLOCK_OPEN = 1;   // ended by "{"
constexpr UINT DEF_PHASE_BLOCK_CLOSE = 2;  // the "$EndBlock" row when its block closes

// A negative result stops the load and is its result.
using DefStatementHandler = HRESULT (*)(const DefStatement& statement, UINT phase, void* user);
using DefMessageCallback = void (*)(const SourceLocation& where, const char* message, void* user);

// A table is an array ended by a row whose name is null. A nested table closes
// its blocks through its row named "$EndBlock".
struct DefFileStatementRow {
    const char* name;
    // i identifier, s string, n number, ? any one argument, * any number (stands last); null takes none.
    const char* format;
    DefStatementHandler handler;  // null does nothing
    const DefFileStatementRow* nested;  // null: the statement opens no block
};

// Reads at most `size` bytes from the handle's current position. Every message
// goes to the callback, or to the log without one.
HRESULT LoadDefinitionFile(HANDLE file, DWORD size, bool compiled, const DefFileStatementRow* table,
                           DefMessageCallback callback, void* user);

// Decimal (with sign), or after "0": b binary, o octal, x hexadecimal, r up to
// eight hexadecimal digits filled from the top with the bytes then reversed.
// An unknown prefix, an invalid digit or more than eight "0r" digits give 0;
// wider values keep their low 32 bits.
DWORD ParseDefNumber(const char* text);

// A message callback that writes each message and a line feed to the debugger output.
void DefMessageToDebugOutput(const SourceLocation& where, const char* message, void* user);
