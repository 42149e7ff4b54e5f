#include "pal/format.h"

#include <cstdint>
#include <cstdio>

namespace {

// Width and precision come from the caller's format; keep a runaway "*" argument from asking
// for gigabytes.
constexpr int kMaxField = 1 << 20;

class Sink {
 public:
  Sink(WCHAR* buf, size_t cap) : buf_(buf), cap_(cap) {}
  explicit Sink(std::u16string* str) : str_(str) {}

  void put(WCHAR c) {
    if (str_) {
      str_->push_back(c);
    } else if (len_ + 1 < cap_) {
      buf_[len_++] = c;
    } else {
      cut_ = true;
    }
  }
  void repeat(WCHAR c, int n) {
    for (int i = 0; i < n; ++i) put(c);
  }
  int finish() {
    if (str_) return static_cast<int>(str_->size());
    if (cap_ == 0) return -1;
    buf_[len_] = 0;
    return cut_ ? -1 : static_cast<int>(len_);
  }

 private:
  WCHAR* buf_ = nullptr;
  size_t cap_ = 0;
  size_t len_ = 0;
  bool cut_ = false;
  std::u16string* str_ = nullptr;
};

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  int precision = -1;
};

// Pads a finished field (prefix such as "-" or "0x", then body) to the width.
void emitField(Sink& out, const Spec& sp, const char* prefix, const WCHAR* body, int bodyLen,
               bool zeroPadAllowed) {
  int prefixLen = 0;
  while (prefix[prefixLen]) ++prefixLen;
  const int pad = sp.width > prefixLen + bodyLen ? sp.width - prefixLen - bodyLen : 0;
  const bool zeroPad = sp.zero && !sp.left && zeroPadAllowed;
  if (!sp.left && !zeroPad) out.repeat(u' ', pad);
  for (int i = 0; i < prefixLen; ++i) out.put(static_cast<unsigned char>(prefix[i]));
  if (zeroPad) out.repeat(u'0', pad);
  for (int i = 0; i < bodyLen; ++i) out.put(body[i]);
  if (sp.left) out.repeat(u' ', pad);
}

void emitInteger(Sink& out, const Spec& sp, uint64_t magnitude, bool negative, unsigned base,
                 bool upper, bool isSigned) {
  WCHAR digits[80];
  int n = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // A zero value with an explicit precision of 0 prints no digits.
  if (!(magnitude == 0 && sp.precision == 0)) {
    do {
      digits[n++] = static_cast<unsigned char>(set[magnitude % base]);
      magnitude /= base;
    } while (magnitude);
  }
  const int precision = sp.precision > 64 ? 64 : sp.precision;
  while (n < precision) digits[n++] = u'0';
  if (base == 8 && sp.alt && (n == 0 || digits[n - 1] != u'0')) digits[n++] = u'0';
  WCHAR body[80];
  for (int i = 0; i < n; ++i) body[i] = digits[n - 1 - i];
  const char* prefix = "";
  if (isSigned) {
    if (negative) prefix = "-";
    else if (sp.plus) prefix = "+";
    else if (sp.space) prefix = " ";
  } else if (base == 16 && sp.alt && n > 0 && !(n == 1 && body[0] == u'0')) {
    prefix = upper ? "0X" : "0x";
  }
  emitField(out, sp, prefix, body, n, sp.precision < 0);
}

template <typename Ch>
void emitString(Sink& out, const Spec& sp, const Ch* s) {
  static const Ch kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
  if (!s) s = kNull;
  int len = 0;
  while ((sp.precision < 0 || len < sp.precision) && s[len]) ++len;
  const int pad = sp.width > len ? sp.width - len : 0;
  if (!sp.left) out.repeat(u' ', pad);
  for (int i = 0; i < len; ++i) {
    // Narrow text is taken as the ANSI code page (Latin-1): one byte, one character.
    out.put(static_cast<WCHAR>(static_cast<std::make_unsigned_t<Ch>>(s[i])));
  }
  if (sp.left) out.repeat(u' ', pad);
}

void emitDouble(Sink& out, const Spec& sp, double v, WCHAR conv) {
  char fmt[32];
  int k = 0;
  fmt[k++] = '%';
  if (sp.left) fmt[k++] = '-';
  if (sp.plus) fmt[k++] = '+';
  if (sp.space) fmt[k++] = ' ';
  if (sp.alt) fmt[k++] = '#';
  if (sp.zero) fmt[k++] = '0';
  fmt[k++] = '*';
  fmt[k++] = '.';
  fmt[k++] = '*';
  fmt[k++] = static_cast<char>(conv);
  fmt[k] = 0;
  const int precision = sp.precision < 0 ? 6 : (sp.precision > 60 ? 60 : sp.precision);
  const int width = sp.width > 400 ? 400 : sp.width;
  char text[512];
  int n = std::snprintf(text, sizeof text, fmt, width, precision, v);
  if (n < 0) n = 0;
  if (n >= static_cast<int>(sizeof text)) n = sizeof text - 1;
  for (int i = 0; i < n; ++i) out.put(static_cast<unsigned char>(text[i]));
}

// A va_list travels between functions inside a struct, so that each can take arguments from it
// and the next sees where it stopped.
struct ArgList {
  va_list ap;
};

enum class Len { kDefault, kHH, kH, kL, kLL, kZ };

// One conversion specification: "%" flags width .precision length conversion.
struct Conversion {
  Spec spec;
  Len len = Len::kDefault;
  bool wideText = false;    // "l" or "w": the text argument is wide whatever the conversion says
  bool narrowText = false;  // "h": the text argument is narrow
  WCHAR conv = 0;           // the conversion character; 0 when the format ends first

  // Whether %c/%s (%C/%S) take a narrow character or string.
  bool narrow() const { return narrowText || ((conv == u'C' || conv == u'S') && !wideText); }
};

bool isConversion(WCHAR c) {
  for (const char* k = "diuxXopcCsSeEfFgG%n"; *k; ++k)
    if (c == static_cast<WCHAR>(*k)) return true;
  return false;
}

// Digits of a width or precision, held at kMaxField.
int parseNumber(const WCHAR*& p) {
  int n = 0;
  while (*p >= u'0' && *p <= u'9') {
    n = n * 10 + (*p++ - u'0');
    if (n > kMaxField) n = kMaxField;
  }
  return n;
}

void parseFlags(const WCHAR*& p, Spec* sp) {
  for (;; ++p) {
    if (*p == u'-') sp->left = true;
    else if (*p == u'+') sp->plus = true;
    else if (*p == u' ') sp->space = true;
    else if (*p == u'#') sp->alt = true;
    else if (*p == u'0') sp->zero = true;
    else return;
  }
}

// A "*" width is an int argument; a negative one means left-aligned.
void parseWidth(const WCHAR*& p, ArgList& args, Spec* sp) {
  if (*p != u'*') {
    sp->width = parseNumber(p);
    return;
  }
  ++p;
  int w = va_arg(args.ap, int);
  if (w < 0) {
    sp->left = true;
    w = w == INT32_MIN ? kMaxField : -w;
  }
  sp->width = w > kMaxField ? kMaxField : w;
}

// A "*" precision is an int argument; a negative one means none was given.
void parsePrecision(const WCHAR*& p, ArgList& args, Spec* sp) {
  if (*p != u'.') return;
  ++p;
  if (*p != u'*') {
    sp->precision = parseNumber(p);
    return;
  }
  ++p;
  const int pr = va_arg(args.ap, int);
  sp->precision = pr < 0 ? -1 : (pr > kMaxField ? kMaxField : pr);
}

void parseLength(const WCHAR*& p, Conversion* c) {
  if (*p == u'h') {
    ++p;
    if (*p == u'h') {
      ++p;
      c->len = Len::kHH;
    } else {
      c->len = Len::kH;
      c->narrowText = true;
    }
  } else if (*p == u'l') {
    ++p;
    if (*p == u'l') {
      ++p;
      c->len = Len::kLL;
    } else {
      c->len = Len::kL;
      c->wideText = true;
    }
  } else if (*p == u'w') {
    ++p;
    c->wideText = true;
  } else if (*p == u'z') {
    ++p;
    c->len = Len::kZ;
  } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
    p += 3;
    c->len = Len::kLL;
  } else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') {
    p += 3;
    c->len = Len::kL;
  }
}

// Parses the conversion that follows a '%'. A "*" width or precision takes its argument here,
// in format order. Returns the position of the conversion character (the terminator when the
// format ends first).
const WCHAR* parseConversion(const WCHAR* p, ArgList& args, Conversion* c) {
  parseFlags(p, &c->spec);
  parseWidth(p, args, &c->spec);
  parsePrecision(p, args, &c->spec);
  parseLength(p, c);
  c->conv = *p;
  return p;
}

// The argument of one conversion, read as its length modifier says.
struct Arg {
  int64_t i = 0;   // d i, and the character of c C
  uint64_t u = 0;  // u x X o p
  double d = 0;
  const char* narrowText = nullptr;
  const WCHAR* wideText = nullptr;
};

int64_t readSigned(Len len, ArgList& args) {
  switch (len) {
    case Len::kLL: return va_arg(args.ap, long long);
    case Len::kZ: return static_cast<int64_t>(va_arg(args.ap, intptr_t));
    case Len::kH: return static_cast<int16_t>(va_arg(args.ap, int));
    case Len::kHH: return static_cast<int8_t>(va_arg(args.ap, int));
    default: return va_arg(args.ap, int);  // "l" is 32 bits on the device
  }
}

uint64_t readUnsigned(Len len, ArgList& args) {
  switch (len) {
    case Len::kLL: return va_arg(args.ap, unsigned long long);
    case Len::kZ: return va_arg(args.ap, size_t);
    case Len::kH: return static_cast<uint16_t>(va_arg(args.ap, unsigned));
    case Len::kHH: return static_cast<uint8_t>(va_arg(args.ap, unsigned));
    default: return va_arg(args.ap, unsigned);
  }
}

Arg readArg(const Conversion& c, ArgList& args) {
  Arg a;
  switch (c.conv) {
    case u'd':
    case u'i': a.i = readSigned(c.len, args); break;
    case u'u':
    case u'x':
    case u'X':
    case u'o': a.u = readUnsigned(c.len, args); break;
    case u'p': a.u = reinterpret_cast<uintptr_t>(va_arg(args.ap, void*)); break;
    case u'c':
    case u'C': a.i = va_arg(args.ap, int); break;
    case u's':
    case u'S':
      if (c.narrow()) a.narrowText = va_arg(args.ap, const char*);
      else a.wideText = va_arg(args.ap, const WCHAR*);
      break;
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G': a.d = va_arg(args.ap, double); break;
    case u'n': (void)va_arg(args.ap, void*); break;  // taken, never written through
    default: break;  // '%' takes none
  }
  return a;
}

void emitChar(Sink& out, const Spec& sp, WCHAR c) {
  const int pad = sp.width > 1 ? sp.width - 1 : 0;
  if (!sp.left) out.repeat(u' ', pad);
  out.put(c);
  if (sp.left) out.repeat(u' ', pad);
}

void emitConversion(Sink& out, const Conversion& c, const Arg& a) {
  const Spec& sp = c.spec;
  switch (c.conv) {
    case u'd':
    case u'i': {
      const uint64_t mag = a.i < 0 ? 0 - static_cast<uint64_t>(a.i) : static_cast<uint64_t>(a.i);
      emitInteger(out, sp, mag, a.i < 0, 10, false, true);
      break;
    }
    case u'u': emitInteger(out, sp, a.u, false, 10, false, false); break;
    case u'x': emitInteger(out, sp, a.u, false, 16, false, false); break;
    case u'X': emitInteger(out, sp, a.u, false, 16, true, false); break;
    case u'o': emitInteger(out, sp, a.u, false, 8, false, false); break;
    case u'p': {
      Spec ps = sp;
      ps.precision = static_cast<int>(sizeof(void*) * 2);
      emitInteger(out, ps, a.u, false, 16, true, false);
      break;
    }
    case u'c':
    case u'C':
      emitChar(out, sp, c.narrow() ? static_cast<WCHAR>(static_cast<unsigned char>(a.i)) : static_cast<WCHAR>(a.i));
      break;
    case u's':
    case u'S':
      if (c.narrow()) emitString(out, sp, a.narrowText);
      else emitString(out, sp, a.wideText);
      break;
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G': emitDouble(out, sp, a.d, c.conv); break;
    case u'%': out.put(u'%'); break;
    default: break;  // %n prints nothing
  }
}

void formatCore(Sink& out, const WCHAR* fmt, ArgList& args) {
  if (!fmt) return;
  for (const WCHAR* p = fmt; *p; ++p) {
    if (*p != u'%') {
      out.put(*p);
      continue;
    }
    const WCHAR* start = p;
    Conversion c;
    p = parseConversion(p + 1, args, &c);
    if (!isConversion(c.conv)) {
      // Unknown or cut-off specification: print it as it stands.
      for (const WCHAR* q = start; q <= p && *q; ++q) out.put(*q);
      if (!*p) return;
      continue;
    }
    emitConversion(out, c, readArg(c, args));
  }
}

}  // namespace

int VFormatW(WCHAR* buf, size_t cch, const WCHAR* fmt, va_list args) {
  if (!buf) return -1;
  Sink out(buf, cch);
  ArgList list;
  va_copy(list.ap, args);
  formatCore(out, fmt, list);
  va_end(list.ap);
  return out.finish();
}

int FormatW(WCHAR* buf, size_t cch, const WCHAR* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int n = VFormatW(buf, cch, fmt, ap);
  va_end(ap);
  return n;
}

std::u16string VFormatWStr(const WCHAR* fmt, va_list args) {
  std::u16string s;
  Sink out(&s);
  ArgList list;
  va_copy(list.ap, args);
  formatCore(out, fmt, list);
  va_end(list.ap);
  return s;
}

std::u16string FormatWStr(const WCHAR* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::u16string s = VFormatWStr(fmt, ap);
  va_end(ap);
  return s;
}
