#include "cleaner/xmp_gps.h"

#include <algorithm>

namespace cleaner {
namespace {

constexpr std::string_view kExifNamespace = "http://ns.adobe.com/exif/1.0/";
// XMP that nests deeper than this is no photo's; the bound keeps a crafted packet from taking the
// scan into quadratic time.
constexpr int kDeepestElement = 256;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool EndsName(char c) { return IsSpace(c) || c == '/' || c == '>' || c == '='; }

// The prefixes the packet binds to the EXIF namespace; "exif", as every writer names it, in any case.
std::vector<std::string> ExifPrefixes(std::string_view packet) {
  std::vector<std::string> prefixes = {"exif"};
  for (std::size_t at = packet.find("xmlns:"); at != std::string_view::npos; at = packet.find("xmlns:", at + 1)) {
    std::size_t nameEnd = at + 6;
    while (nameEnd < packet.size() && !EndsName(packet[nameEnd])) ++nameEnd;
    std::size_t value = nameEnd;
    while (value < packet.size() && IsSpace(packet[value])) ++value;
    if (value >= packet.size() || packet[value] != '=') continue;
    ++value;
    while (value < packet.size() && IsSpace(packet[value])) ++value;
    if (value >= packet.size() || (packet[value] != '"' && packet[value] != '\'')) continue;
    if (packet.compare(value + 1, kExifNamespace.size(), kExifNamespace) != 0) continue;
    if (value + 1 + kExifNamespace.size() >= packet.size() ||
        packet[value + 1 + kExifNamespace.size()] != packet[value]) {
      continue;
    }
    std::string prefix(packet.substr(at + 6, nameEnd - at - 6));
    if (std::find(prefixes.begin(), prefixes.end(), prefix) == prefixes.end()) prefixes.push_back(prefix);
  }
  return prefixes;
}

class Scanner {
 public:
  Scanner(std::string_view packet, std::vector<TextSpan>& spans)
      : text_(packet), spans_(spans), prefixes_(ExifPrefixes(packet)) {}

  bool Run() {
    std::size_t at = 0;
    while ((at = text_.find('<', at)) != std::string_view::npos) {
      std::size_t end;
      if (!Markup(at, end)) return false;
      at = end;
    }
    return true;
  }

 private:
  bool IsGps(std::string_view name) const {
    for (const std::string& prefix : prefixes_) {
      if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
          name.compare(prefix.size(), 4, ":GPS") == 0) {
        return true;
      }
    }
    return false;
  }

  std::size_t Past(std::size_t from, std::string_view close) const {
    const std::size_t found = text_.find(close, from);
    return found == std::string_view::npos ? found : found + close.size();
  }

  // Markup that is not an element's start: a comment, CDATA, a processing instruction, a declaration
  // or an end tag. Its end in `end`; false when it is not one.
  bool Other(std::size_t at, std::size_t& end) const {
    const std::string_view rest = text_.substr(at);
    if (rest.compare(0, 4, "<!--") == 0) {
      end = Past(at + 4, "-->");
    } else if (rest.compare(0, 9, "<![CDATA[") == 0) {
      end = Past(at + 9, "]]>");
    } else if (rest.compare(0, 2, "<?") == 0) {
      end = Past(at + 2, "?>");
    } else if (rest.compare(0, 2, "<!") == 0 || rest.compare(0, 2, "</") == 0) {
      end = Past(at + 2, ">");
    } else {
      return false;
    }
    return true;
  }

  // The start tag at `at`: its name, its end, whether it closes itself; its GPS attributes are noted
  // when `note`. False when it does not end.
  bool StartTag(std::size_t at, std::string_view& name, std::size_t& end, bool& empty, bool note) {
    std::size_t i = at + 1;
    while (i < text_.size() && !EndsName(text_[i])) ++i;
    name = text_.substr(at + 1, i - at - 1);
    for (;;) {
      const std::size_t space = i;
      while (i < text_.size() && IsSpace(text_[i])) ++i;
      if (i >= text_.size()) return false;
      if (text_[i] == '>' || text_.compare(i, 2, "/>") == 0) {
        empty = text_[i] == '/';
        end = i + (empty ? 2 : 1);
        return true;
      }
      const std::size_t attribute = i;
      while (i < text_.size() && !EndsName(text_[i])) ++i;
      const std::string_view attributeName = text_.substr(attribute, i - attribute);
      while (i < text_.size() && IsSpace(text_[i])) ++i;
      if (i >= text_.size() || text_[i] != '=' || attributeName.empty()) return false;
      ++i;
      while (i < text_.size() && IsSpace(text_[i])) ++i;
      if (i >= text_.size() || (text_[i] != '"' && text_[i] != '\'')) return false;
      const std::size_t close = text_.find(text_[i], i + 1);
      if (close == std::string_view::npos) return false;
      i = close + 1;
      if (note && IsGps(attributeName)) spans_.push_back({space, i});
    }
  }

  // The markup at `at` and, for a GPS element, all it holds, noted as one span with the white space
  // before it.
  bool Markup(std::size_t at, std::size_t& end) {
    if (Other(at, end)) return end != std::string_view::npos;
    std::string_view name;
    bool empty;
    const std::size_t spansBefore = spans_.size();
    if (!StartTag(at, name, end, empty, true)) return false;
    if (!IsGps(name)) return true;
    spans_.resize(spansBefore);  // its attributes go with it
    if (!empty && !ElementEnd(name, end, end)) return false;
    std::size_t begin = at;
    while (begin > 0 && IsSpace(text_[begin - 1])) --begin;
    // Spans stay apart: white space that an attribute span took is not taken twice.
    if (!spans_.empty() && begin < spans_.back().end) begin = spans_.back().end;
    spans_.push_back({begin, end});
    return true;
  }

  // The end of the element named `name` whose content begins at `from`.
  bool ElementEnd(std::string_view name, std::size_t from, std::size_t& end) {
    int depth = 1;
    std::size_t at = from;
    while ((at = text_.find('<', at)) != std::string_view::npos) {
      if (text_.compare(at, 2, "</") == 0) {
        const std::size_t close = Past(at + 2, ">");
        if (close == std::string_view::npos) return false;
        std::size_t nameEnd = at + 2;
        while (nameEnd < close && !EndsName(text_[nameEnd])) ++nameEnd;
        if (text_.substr(at + 2, nameEnd - at - 2) == name && --depth == 0) {
          end = close;
          return true;
        }
        at = close;
        continue;
      }
      std::size_t next;
      if (Other(at, next)) {
        if (next == std::string_view::npos) return false;
        at = next;
        continue;
      }
      std::string_view inner;
      bool empty;
      if (!StartTag(at, inner, next, empty, false)) return false;
      if (inner == name && !empty && ++depth > kDeepestElement) return false;
      at = next;
    }
    return false;
  }

  std::string_view text_;
  std::vector<TextSpan>& spans_;
  std::vector<std::string> prefixes_;
};

}  // namespace

bool FindXmpGps(std::string_view packet, std::vector<TextSpan>& spans) {
  spans.clear();
  if (Scanner(packet, spans).Run()) return true;
  spans.clear();
  return false;
}

bool HoldsXmpGps(std::string_view packet) {
  std::vector<TextSpan> spans;
  if (!FindXmpGps(packet, spans)) return packet.find("GPS") != std::string_view::npos;
  return !spans.empty();
}

int RemoveXmpGps(std::string& packet) {
  std::vector<TextSpan> spans;
  if (!FindXmpGps(packet, spans)) return -1;
  if (spans.empty()) return 0;
  std::string kept;
  kept.reserve(packet.size());
  std::size_t from = 0;
  for (const TextSpan& span : spans) {
    kept.append(packet, from, span.begin - from);
    from = span.end;
  }
  kept.append(packet, from, std::string::npos);
  const std::size_t trailer = kept.rfind("<?xpacket end");
  kept.insert(trailer == std::string::npos ? kept.size() : trailer, packet.size() - kept.size(), ' ');
  // Damaged markup can read one way with a property in it and another without: a packet that, taken
  // apart again, is no longer followed to its end or shows GPS properties it hid before is not known
  // to be clean.
  std::vector<TextSpan> left;
  if (!FindXmpGps(kept, left) || !left.empty()) return -1;
  packet.swap(kept);
  return static_cast<int>(spans.size());
}

}  // namespace cleaner
