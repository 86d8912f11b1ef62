// Reads an extended dialog template (DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items) back from the
// test program's own resources, so that a test sees what the dialog manager will be given.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace dialog_template {

struct Item {
  std::string className;  // "Button", "Edit", "Static" for the predefined class ordinals
  DWORD id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string text;  // code page 932; "#n" for an ordinal
};

// When found is true but extended is false, Read stopped at the signature check and the other
// fields keep their defaults.
struct Template {
  bool found = false;
  bool extended = false;
  DWORD style = 0, exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string menu, className, caption, face;
  WORD pointSize = 0;
  std::vector<Item> items;
};

// Walks the template front to back, each read moving m_at past what it took. Nothing checks the
// end of the data, so callers must read every field in template order, even those they discard.
class Cursor {
 public:
  explicit Cursor(const BYTE* data) : m_base(data), m_at(data) {}
  WORD Word() {
    WORD w;
    std::memcpy(&w, m_at, 2);
    m_at += 2;
    return w;
  }
  DWORD Dword() {
    DWORD d;
    std::memcpy(&d, m_at, 4);
    m_at += 4;
    return d;
  }
  short Short() { return static_cast<short>(Word()); }
  void Skip(std::size_t bytes) { m_at += bytes; }
  // Rounds up relative to the start of the template, not to the address: offset 30 moves to 32,
  // and 32 stays.
  void AlignDword() {
    while ((m_at - m_base) % 4) ++m_at;
  }
  // The first word decides the form: 0 is an empty field, 0xFFFF announces one ordinal word
  // (0xFFFF 0x0080 gives "#128"), and anything else is already the first character of a
  // NUL-terminated UTF-16 string. The terminator is consumed too, leaving the cursor on the next
  // field.
  std::string StringOrOrdinal() {
    const WORD first = Word();
    if (first == 0) return "";
    if (first == 0xFFFF) return "#" + std::to_string(Word());
    std::wstring wide(1, static_cast<wchar_t>(first));
    for (WORD w = Word(); w != 0; w = Word()) wide.push_back(static_cast<wchar_t>(w));
    char text[1024] = {};
    WideCharToMultiByte(932, 0, wide.c_str(), -1, text, sizeof text, nullptr, nullptr);
    return text;
  }

 private:
  const BYTE* m_base;
  const BYTE* m_at;
};

inline std::string PredefinedClass(const std::string& name) {
  if (name == "#128") return "Button";
  if (name == "#129") return "Edit";
  if (name == "#130") return "Static";
  return name;
}

inline Template Read(UINT id, LANGID language) {
  Template result;
  const HMODULE module = GetModuleHandleA(nullptr);
  const HRSRC found = FindResourceExA(module, RT_DIALOG, MAKEINTRESOURCEA(id), language);
  if (!found) return result;
  result.found = true;
  Cursor in(static_cast<const BYTE*>(LockResource(LoadResource(module, found))));
  const WORD version = in.Word();
  const WORD signature = in.Word();
  result.extended = version == 1 && signature == 0xFFFF;
  if (!result.extended) return result;
  in.Dword();  // help id
  result.exStyle = in.Dword();
  result.style = in.Dword();
  const WORD count = in.Word();
  result.x = in.Short();
  result.y = in.Short();
  result.cx = in.Short();
  result.cy = in.Short();
  result.menu = in.StringOrOrdinal();
  result.className = in.StringOrOrdinal();
  result.caption = in.StringOrOrdinal();
  // The font fields exist only with this style bit; reading them without it would swallow the
  // start of the first item.
  if (result.style & DS_SETFONT) {
    result.pointSize = in.Word();
    in.Skip(4);  // weight, italic, character set
    result.face = in.StringOrOrdinal();
  }
  for (WORD i = 0; i < count; ++i) {
    // Strings and creation data can end at any offset, but each item starts on a DWORD boundary.
    in.AlignDword();
    Item item;
    in.Dword();  // help id
    item.exStyle = in.Dword();
    item.style = in.Dword();
    item.x = in.Short();
    item.y = in.Short();
    item.cx = in.Short();
    item.cy = in.Short();
    item.id = in.Dword();
    item.className = PredefinedClass(in.StringOrOrdinal());
    item.text = in.StringOrOrdinal();
    // The inner Word takes the byte count and Skip passes that many bytes after it, so a count of
    // 6 advances 8 in all.
    in.Skip(in.Word());  // creation data
    result.items.push_back(item);
  }
  return result;
}

}  // namespace dialog_template
