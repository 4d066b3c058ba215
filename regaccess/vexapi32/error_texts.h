#pragma once
// Texts of the library's result codes (`RegisterAccessError`), exactly as callers see them.

namespace vexapi {

// The text of a result code 0..18; "Unknown error" for every other code.
const char* ErrorText(int code);

}  // namespace vexapi
