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

enum class Len { kDefault, kHH, kH, kL, kLL, kZ };

void formatCore(Sink& out, const WCHAR* fmt, va_list ap) {
  if (!fmt) return;
  for (const WCHAR* p = fmt; *p; ++p) {
    if (*p != u'%') {
      out.put(*p);
      continue;
    }
    const WCHAR* start = p++;
    Spec sp;
    for (;; ++p) {
      if (*p == u'-') sp.left = true;
      else if (*p == u'+') sp.plus = true;
      else if (*p == u' ') sp.space = true;
      else if (*p == u'#') sp.alt = true;
      else if (*p == u'0') sp.zero = true;
      else break;
    }
    if (*p == u'*') {
      int w = va_arg(ap, int);
      if (w < 0) {
        sp.left = true;
        w = w == INT32_MIN ? kMaxField : -w;
      }
      sp.width = w > kMaxField ? kMaxField : w;
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') {
        sp.width = sp.width * 10 + (*p++ - u'0');
        if (sp.width > kMaxField) sp.width = kMaxField;
      }
    }
    if (*p == u'.') {
      ++p;
      sp.precision = 0;
      if (*p == u'*') {
        const int pr = va_arg(ap, int);
        sp.precision = pr < 0 ? -1 : (pr > kMaxField ? kMaxField : pr);
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') {
          sp.precision = sp.precision * 10 + (*p++ - u'0');
          if (sp.precision > kMaxField) sp.precision = kMaxField;
        }
      }
    }
    Len len = Len::kDefault;
    bool wideText = false, narrowText = false;
    if (*p == u'h') {
      ++p;
      if (*p == u'h') {
        ++p;
        len = Len::kHH;
      } else {
        len = Len::kH;
        narrowText = true;
      }
    } else if (*p == u'l') {
      ++p;
      if (*p == u'l') {
        ++p;
        len = Len::kLL;
      } else {
        len = Len::kL;
        wideText = true;
      }
    } else if (*p == u'w') {
      ++p;
      wideText = true;
    } else if (*p == u'z') {
      ++p;
      len = Len::kZ;
    } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
      p += 3;
      len = Len::kLL;
    } else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') {
      p += 3;
      len = Len::kL;
    }

    const WCHAR conv = *p;
    auto readSigned = [&]() -> int64_t {
      switch (len) {
        case Len::kLL: return va_arg(ap, long long);
        case Len::kZ: return static_cast<int64_t>(va_arg(ap, intptr_t));
        case Len::kH: return static_cast<int16_t>(va_arg(ap, int));
        case Len::kHH: return static_cast<int8_t>(va_arg(ap, int));
        default: return va_arg(ap, int);  // "l" is 32 bits on the device
      }
    };
    auto readUnsigned = [&]() -> uint64_t {
      switch (len) {
        case Len::kLL: return va_arg(ap, unsigned long long);
        case Len::kZ: return va_arg(ap, size_t);
        case Len::kH: return static_cast<uint16_t>(va_arg(ap, unsigned));
        case Len::kHH: return static_cast<uint8_t>(va_arg(ap, unsigned));
        default: return va_arg(ap, unsigned);
      }
    };
    switch (conv) {
      case u'd':
      case u'i': {
        const int64_t v = readSigned();
        const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        emitInteger(out, sp, mag, v < 0, 10, false, true);
        break;
      }
      case u'u': emitInteger(out, sp, readUnsigned(), false, 10, false, false); break;
      case u'x': emitInteger(out, sp, readUnsigned(), false, 16, false, false); break;
      case u'X': emitInteger(out, sp, readUnsigned(), false, 16, true, false); break;
      case u'o': emitInteger(out, sp, readUnsigned(), false, 8, false, false); break;
      case u'p': {
        Spec ps = sp;
        ps.precision = static_cast<int>(sizeof(void*) * 2);
        emitInteger(out, ps, reinterpret_cast<uintptr_t>(va_arg(ap, void*)), false, 16, true, false);
        break;
      }
      case u'c':
      case u'C': {
        const bool narrow = narrowText || (conv == u'C' && !wideText);
        const int v = va_arg(ap, int);
        WCHAR c[2] = {narrow ? static_cast<WCHAR>(static_cast<unsigned char>(v)) : static_cast<WCHAR>(v), 0};
        Spec cs = sp;
        cs.precision = -1;
        const int pad = cs.width > 1 ? cs.width - 1 : 0;
        if (!cs.left) out.repeat(u' ', pad);
        out.put(c[0]);
        if (cs.left) out.repeat(u' ', pad);
        break;
      }
      case u's':
      case u'S': {
        const bool narrow = narrowText || (conv == u'S' && !wideText);
        if (narrow) emitString(out, sp, va_arg(ap, const char*));
        else emitString(out, sp, va_arg(ap, const WCHAR*));
        break;
      }
      case u'e':
      case u'E':
      case u'f':
      case u'F':
      case u'g':
      case u'G': emitDouble(out, sp, va_arg(ap, double), conv); break;
      case u'%': out.put(u'%'); break;
      case u'n': (void)va_arg(ap, void*); break;  // never writes through a pointer
      default:
        // Unknown or cut-off specification: print it as it stands.
        for (const WCHAR* q = start; q <= p && *q; ++q) out.put(*q);
        if (!*p) return;
        break;
    }
  }
}

}  // namespace

int VFormatW(WCHAR* buf, size_t cch, const WCHAR* fmt, va_list args) {
  if (!buf) return -1;
  Sink out(buf, cch);
  va_list ap;
  va_copy(ap, args);
  formatCore(out, fmt, ap);
  va_end(ap);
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
  va_list ap;
  va_copy(ap, args);
  formatCore(out, fmt, ap);
  va_end(ap);
  return s;
}

std::u16string FormatWStr(const WCHAR* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::u16string s = VFormatWStr(fmt, ap);
  va_end(ap);
  return s;
}
