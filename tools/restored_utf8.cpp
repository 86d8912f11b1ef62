#include "tools/restored_utf8.h"

#include "text/unicode.h"
#include "tools/dump_system.h"

std::size_t WriteRestoredUtf8(std::string_view line, const cp932::Substitution* begin,
                              const cp932::Substitution* end, std::string& out, std::size_t at) {
  // A "?" is a character of its own in code page 932 (it is no trail byte), so the parts between
  // convert as they would within the line.
  std::size_t from = 0;
  for (const cp932::Substitution* s = begin; s != end; ++s) {
    if (s->at < from || s->at >= line.size() || line[s->at] != '?') continue;
    at = WriteUtf8FromCp932(line.substr(from, s->at - from), out, at);
    if (out.size() < at + 4) out.resize(at + 4);
    at += unicode::EncodeUtf8(s->codePoint, &out[at]);
    from = s->at + 1;
  }
  return WriteUtf8FromCp932(line.substr(from), out, at);
}
