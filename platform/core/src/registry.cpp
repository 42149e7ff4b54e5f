/*
 * Keeps a small two-hive registry in memory and mirrors it to a text file beneath the device root.
 * The calls that touch the store take one mutex, run ensureLoaded (which reloads when the device
 * root changes), and resolve a handle to a hive and a folded path. Each change then rewrites the
 * whole store through a temporary file and a rename; when that fails, the copy of the store taken
 * before the change is put back, so memory never runs ahead of the file. Keys are kept flat per
 * hive under their lowercased path, with every parent present. Handles are plain numbers that name
 * a path, so they stay usable across reloads but fail once their key is gone. Parsing skips any
 * line it cannot take rather than rejecting the whole file.
 */
#include "pal/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "devicepath.h"
#include "pal/files.h"
#include "pal/wstr.h"

namespace {

// The store file is capped at 16 MiB, a key path at 512 characters, and a key or value name at 255
// characters.
constexpr size_t kMaxStoreBytes = 16u * 1024u * 1024u;
constexpr size_t kMaxKeyPath = 512;
constexpr size_t kMaxName = 255;

// The hive index doubles as the digit that parseKeyLine puts in front of a folded path.
enum Hive { kMachine, kUser, kHiveCount };
const char* const kHiveNames[kHiveCount] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"};

// data holds raw bytes. Parsed REG_SZ text is stored as little-endian UTF-16 with no terminator,
// while RegSetValueEx stores whatever bytes it is given.
struct Value {
  std::u16string name;    // first spelling
  std::u16string folded;  // the name as compared
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
};

struct Key {
  std::u16string path;  // first spelling of every component, '\' between them
  std::vector<Value> values;
};

// Lowercases each UTF-16 unit separately; every comparison of key and value names goes through
// this fold.
std::u16string fold(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = WCharLower(c);
  return out;
}

struct Store {
  // Keyed by the folded path; std::map keeps the file's order stable.
  std::map<std::u16string, Key> keys[kHiveCount];
};

// An empty folded path stands for the hive root itself.
struct OpenKey {
  Hive hive;
  std::u16string folded;
};

struct Registry {
  std::mutex mutex;
  bool loaded = false;
  std::string root;  // the device root the store was read from
  Store store;
  std::unordered_map<uintptr_t, OpenKey> handles;
  uintptr_t nextHandle = 1;
  // A one-shot setting from PalRegistrySimulateCrashOnNextWrite; persist consumes it.
  std::optional<size_t> crashAfter;
  bool damagedInPlace = false;  // a damaged store file could not be moved aside
};

Registry& reg() {
  static Registry* r = new Registry;  // outlives static destructors that may still close keys
  return *r;
}

// ---- text format ----------------------------------------------------------------------------

void appendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool paired = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (c == u'"' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF && !paired)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    } else if (paired) {
      out += WStrToUtf8(text.substr(i, 2));
      ++i;
    } else {
      out += WStrToUtf8(text.substr(i, 1));
    }
  }
  out += '"';
}

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Parses a quoted text at pos; pos ends after the closing quote.
bool parseQuoted(const std::u16string& line, size_t& pos, std::u16string& out) {
  if (pos >= line.size() || line[pos] != u'"') return false;
  ++pos;
  out.clear();
  while (pos < line.size()) {
    const char16_t c = line[pos++];
    if (c == u'"') return true;
    if (c != u'\\') {
      out += c;
      continue;
    }
    if (pos >= line.size()) return false;
    const char16_t e = line[pos++];
    if (e == u'\\' || e == u'"') {
      out += e;
    } else if (e == u'u') {
      if (pos + 4 > line.size()) return false;
      unsigned v = 0;
      for (int k = 0; k < 4; ++k) {
        const int d = hexDigit(line[pos++]);
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
      }
      out += static_cast<char16_t>(v);
    } else {
      return false;
    }
  }
  return false;
}

std::string serialize(const Store& store) {
  std::string out = "; Registry store. Written by the platform on every change.\n";
  char buf[32];
  for (int h = 0; h < kHiveCount; ++h) {
    for (const auto& [folded, key] : store.keys[h]) {
      // Every key writes its header line even when it has no values, so empty keys survive a
      // reload.
      out += '[';
      out += kHiveNames[h];
      out += '\\';
      out += WStrToUtf8(key.path);
      out += "]\n";
      for (const Value& v : key.values) {
        appendQuoted(out, v.name);
        out += '=';
        // The dword form is used only for exactly four bytes, and the text form only for an even
        // byte count. Any other value, such as a REG_DWORD with three bytes, falls back to hex
        // with its numeric type, so it reads back with the same type and bytes.
        if (v.type == REG_DWORD && v.data.size() == 4) {
          uint32_t d;
          std::memcpy(&d, v.data.data(), 4);
          std::snprintf(buf, sizeof buf, "dword:%08x", d);
          out += buf;
        } else if (v.type == REG_SZ && v.data.size() % 2 == 0) {
          std::u16string text(v.data.size() / 2, u'\0');
          for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(v.data[2 * i] | (v.data[2 * i + 1] << 8));
          out += "sz:";
          appendQuoted(out, text);
        } else {
          std::snprintf(buf, sizeof buf, "hex(%u):", static_cast<unsigned>(v.type));
          out += buf;
          for (size_t i = 0; i < v.data.size(); ++i) {
            std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
            out += buf;
          }
        }
        out += '\n';
      }
    }
  }
  return out;
}

// Splits a key path at '\', dropping empty components. False for a name the store cannot keep.
bool splitKeyPath(std::u16string_view path, std::vector<std::u16string>& comps) {
  // Appends to comps without clearing it, which subPath relies on to add a subkey below its base.
  // The loop runs while i <= size so the text after the last separator is taken too: "a\\\\b\\"
  // yields {a, b}.
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find(u'\\', i);
    if (j == std::u16string_view::npos) j = path.size();
    std::u16string comp(path.substr(i, j - i));
    if (!comp.empty()) {
      if (comp.size() > kMaxName) return false;
      for (size_t k = 0; k < comp.size(); ++k) {
        const char16_t c = comp[k];
        if (c < 0x20 || c == 0x7F) return false;
        if (c >= 0xD800 && c <= 0xDFFF) return false;  // keep key names plain text
      }
      comps.push_back(std::move(comp));
    }
    i = j + 1;
  }
  return true;
}

std::u16string joinPath(const std::vector<std::u16string>& comps, size_t count) {
  std::u16string out;
  for (size_t i = 0; i < count; ++i) {
    if (i) out += u'\\';
    out += comps[i];
  }
  return out;
}

// Adds the key and its parents (keeping existing spellings). Returns the folded path.
std::u16string addKey(Store& store, Hive hive, const std::vector<std::u16string>& comps, bool* created) {
  if (created) *created = false;
  auto& keys = store.keys[hive];
  std::u16string spelled;
  // Walks the prefixes from the top. If "software" already exists spelled "SOFTWARE", adding
  // {Software, Foo} creates "SOFTWARE\\Foo". created turns true if any level is new.
  for (size_t n = 1; n <= comps.size(); ++n) {
    const std::u16string folded = fold(joinPath(comps, n));
    auto it = keys.find(folded);
    if (it == keys.end()) {
      spelled = spelled.empty() ? comps[n - 1] : spelled + u'\\' + comps[n - 1];
      keys.emplace(folded, Key{spelled, {}});
      if (created) *created = true;
    } else {
      spelled = it->second.path;
    }
  }
  return fold(joinPath(comps, comps.size()));
}

// The key a "[HIVE\\path]" line names, added to the store with its parents; null for a line that
// names no key the store can keep. `folded` receives the prefix the key's values are found under.
Key* parseKeyLine(const std::u16string& line, Store& store, std::u16string& folded) {
  // The caller has already checked that the line starts with '['. Both long and short hive names
  // are accepted, and the length limit is applied to the raw path text.
  if (line.back() != u']') return nullptr;
  const std::u16string inner = line.substr(1, line.size() - 2);
  const size_t slash = inner.find(u'\\');
  const std::u16string hiveName = fold(inner.substr(0, slash));
  Hive hive;
  if (hiveName == u"hkey_local_machine" || hiveName == u"hklm") hive = kMachine;
  else if (hiveName == u"hkey_current_user" || hiveName == u"hkcu") hive = kUser;
  else return nullptr;
  std::vector<std::u16string> comps;
  if (slash == std::u16string::npos || !splitKeyPath(inner.substr(slash + 1), comps) || comps.empty() ||
      inner.size() - slash - 1 > kMaxKeyPath)
    return nullptr;
  folded = addKey(store, hive, comps, nullptr);
  Key* key = &store.keys[hive][folded];
  // The hive digit in front and the '\n' at the end make this a prefix for parseStore's value
  // index. Key names cannot contain control characters, so a key's prefix followed by a value name
  // never matches the prefix of another key or hive.
  folded.insert(folded.begin(), static_cast<char16_t>(u'0' + hive));
  folded += u'\n';
  return key;
}

// "dword:" followed by one to eight hex digits.
bool parseDword(const std::u16string& digits, Value& v) {
  // For example "dword:ff" stores 255 as four bytes copied from a uint32_t.
  if (digits.empty() || digits.size() > 8) return false;
  uint32_t d = 0;
  for (char16_t c : digits) {
    const int x = hexDigit(c);
    if (x < 0) return false;
    d = d * 16 + static_cast<uint32_t>(x);
  }
  v.type = REG_DWORD;
  v.data.resize(4);
  std::memcpy(v.data.data(), &d, 4);
  return true;
}

// "sz:" followed by one quoted text and nothing else.
bool parseText(const std::u16string& rest, Value& v) {
  // Starts at 3 to skip "sz:". The closing quote must end the line, and the limit is counted in
  // bytes, two per unit.
  size_t q = 3;
  std::u16string s;
  if (!parseQuoted(rest, q, s) || q != rest.size() || s.size() * 2 > PAL_REG_MAX_VALUE_BYTES) return false;
  v.type = REG_SZ;
  for (char16_t c : s) {
    v.data.push_back(static_cast<uint8_t>(c & 0xFF));
    v.data.push_back(static_cast<uint8_t>(c >> 8));
  }
  return true;
}

// "hex(TYPE):" followed by bytes as two hex digits each, separated by commas.
bool parseBytes(const std::u16string& rest, Value& v) {
  const size_t close = rest.find(u"):");
  // The type digits lie between index 4 and "):". A close at 4 means no digits, and a close past
  // 14 means more than ten. For example "hex(3):01,ff" gives type 3 and bytes {1, 255}, while
  // "hex(3):" gives type 3 and no data.
  if (close == std::u16string::npos || close == 4 || close > 14) return false;
  uint64_t type = 0;
  for (size_t i = 4; i < close; ++i) {
    if (rest[i] < u'0' || rest[i] > u'9') return false;
    type = type * 10 + static_cast<uint64_t>(rest[i] - u'0');
  }
  if (type > 0xFFFFFFFFu) return false;
  v.type = static_cast<DWORD>(type);
  for (size_t i = close + 2; i < rest.size();) {
    // A single leftover digit at the end has no partner, which makes hi or lo -1 and rejects the
    // line.
    const int hi = i + 1 < rest.size() ? hexDigit(rest[i]) : -1;
    const int lo = i + 1 < rest.size() ? hexDigit(rest[i + 1]) : -1;
    if (hi < 0 || lo < 0) return false;
    v.data.push_back(static_cast<uint8_t>(hi * 16 + lo));
    i += 2;
    if (i < rest.size()) {
      if (rest[i] != u',') return false;
      ++i;
      if (i == rest.size()) return false;  // trailing comma
    }
  }
  return v.data.size() <= PAL_REG_MAX_VALUE_BYTES;
}

// A '"name"=data' line; false for one the store does not take.
bool parseValueLine(const std::u16string& line, Value& v) {
  size_t p = 0;
  if (!parseQuoted(line, p, v.name) || v.name.size() > kMaxName) return false;
  if (p >= line.size() || line[p] != u'=') return false;
  const std::u16string rest = line.substr(p + 1);
  if (rest.rfind(u"dword:", 0) == 0) return parseDword(rest.substr(6), v);
  if (rest.rfind(u"sz:", 0) == 0) return parseText(rest, v);
  if (rest.rfind(u"hex(", 0) == 0) return parseBytes(rest, v);
  return false;
}

void parseStore(const std::string& text, Store& store) {
  // Where each value already read sits, so a store with many values loads in linear time.
  std::unordered_map<std::u16string, std::pair<Key*, size_t>> seen;
  Key* current = nullptr;
  std::u16string currentFolded;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::u16string line = WStrFromUtf8(std::string_view(text).substr(pos, end - pos));
    pos = end + 1;
    while (!line.empty() && (line.back() == u'\r' || line.back() == u' ')) line.pop_back();
    // Lines are split on '\n' with trailing CR and spaces removed; lines starting with ';' or '#'
    // are comments.
    if (line.empty() || line[0] == u';' || line[0] == u'#') continue;
    if (line[0] == u'[') {
      // A key line the store cannot keep sets current to null, so the values under it are skipped
      // rather than added to the previous key.
      current = parseKeyLine(line, store, currentFolded);
      continue;
    }
    Value v;
    if (!current || !parseValueLine(line, v)) continue;
    v.folded = fold(v.name);
    // The index into values is stored instead of a pointer, because later push_backs can move the
    // vector's elements. Key pointers into the std::map stay valid as keys are added.
    auto [at, added] = seen.try_emplace(currentFolded + v.folded, current, current->values.size());
    if (added) {
      current->values.push_back(std::move(v));
    } else {  // a repeated name: the later line wins, first spelling stays
      Value& old = at->second.first->values[at->second.second];
      old.type = v.type;
      old.data = std::move(v.data);
    }
  }
}

// The store's files lie in the device folder "\Registry", opened beneath the root like every
// device file (no link in the way is followed).
const char16_t kStorePath[] = u"\\Registry\\registry.reg";
const char16_t kSeedPath[] = u"\\Registry\\seed.reg";

// Missing is kept apart from Unreadable because only a file that exists but is damaged gets moved
// aside.
enum class StoreFile { Missing, Unreadable, Read };

StoreFile readStoreFile(const char16_t* devicePath, std::string& out) {
  pal::BeneathPath at;
  // Resolving may set the last error; it is restored so that loading the store leaves the caller's
  // error untouched.
  const DWORD savedError = GetLastError();
  const bool resolved = pal::ResolveBeneath(devicePath, at);
  SetLastError(savedError);
  if (!resolved) return StoreFile::Missing;
  const int fd = pal::OpenBeneath(at, O_RDONLY);
  if (fd < 0) return errno == ENOENT ? StoreFile::Missing : StoreFile::Unreadable;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxStoreBytes) {
    ::close(fd);
    return StoreFile::Unreadable;
  }
  out.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    // Reading stops once the text passes the cap, even if the file grew after fstat.
    if (out.size() > kMaxStoreBytes) break;
  }
  ::close(fd);
  return StoreFile::Read;
}

bool storeHasKeys(const Store& store) {
  for (const auto& hive : store.keys)
    if (!hive.empty()) return true;
  return false;
}

// Moves a damaged store file out of the way under a name of its own ("registry.reg.damaged",
// then "-2", "-3", ...), never replacing an earlier one, so that the next write does not
// overwrite what may still be recovered from it. False when it could not be moved.
bool keepDamagedStoreAside() {
  pal::BeneathPath at;
  const DWORD savedError = GetLastError();
  const bool resolved = pal::ResolveBeneath(kStorePath, at);
  SetLastError(savedError);
  if (!resolved) return false;
  // Tries up to 100 names. RENAME_NOREPLACE keeps copies set aside earlier, so with ".damaged" and
  // ".damaged-2" already present the file goes to "-3". Any error other than EEXIST gives up at
  // once.
  for (int n = 1; n <= 100; ++n) {
    std::string aside = at.name + ".damaged";
    if (n > 1) aside += "-" + std::to_string(n);
    if (::renameat2(at.dir, at.name.c_str(), at.dir, aside.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// Called with the lock held: makes sure the store belongs to the current device root. A store
// file that cannot be read or yields no key at all counts as absent: the seed is read instead,
// and the damaged file is kept aside. While it cannot be moved, nothing is written over it.
void ensureLoaded(Registry& r) {
  const std::string root = PalDeviceRoot();
  // The store is cached per device root; switching roots throws the in-memory store away and reads
  // from scratch.
  if (r.loaded && r.root == root) return;
  r.store = Store{};
  r.root = root;
  r.loaded = true;
  r.damagedInPlace = false;
  std::string text;
  const StoreFile stored = readStoreFile(kStorePath, text);
  if (stored == StoreFile::Read) {
    parseStore(text, r.store);
    if (storeHasKeys(r.store)) return;
    r.store = Store{};
  }
  // A file that is unreadable, or readable but without a single key, gets moved aside. If that
  // fails, damagedInPlace makes persist refuse every write.
  if (stored != StoreFile::Missing) r.damagedInPlace = !keepDamagedStoreAside();
  // The seed is read in either case but is written to the store file only with the first change.
  if (readStoreFile(kSeedPath, text) == StoreFile::Read) parseStore(text, r.store);
}

bool writeAll(int fd, const char* p, size_t n) {
  // Retries interrupted and partial writes; a write that returns zero counts as a failure so the
  // loop cannot spin.
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Writes the whole store to a new file and renames it over the old one.
LONG persist(Registry& r) {
  // Refusing here keeps the damaged file from being replaced while it still sits under the store's
  // name.
  if (r.damagedInPlace) return ERROR_WRITE_FAULT;
  const DWORD savedError = GetLastError();
  // Any error from creating the folder is ignored; resolving below decides whether writing can go
  // on.
  CreateDirectory(u"\\Registry", nullptr);
  pal::BeneathPath at;
  const bool resolved = pal::ResolveBeneath(kStorePath, at);
  SetLastError(savedError);
  if (!resolved) return ERROR_WRITE_FAULT;
  const std::string temp = at.name + ".new";
  const std::string text = serialize(r.store);
  // The temporary file is always a new file: whatever stood under its name goes first.
  ::unlinkat(at.dir, temp.c_str(), 0);
  // O_EXCL together with O_NOFOLLOW means the file written is always one created here, never a
  // link placed under the temporary name.
  const int fd = ::openat(at.dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return ERROR_WRITE_FAULT;
  // The simulated crash writes only part of the temporary file and skips the rename, so the old
  // store file stays in place; the caller then rolls the change back.
  if (r.crashAfter) {
    const size_t n = *r.crashAfter < text.size() ? *r.crashAfter : text.size();
    r.crashAfter.reset();
    writeAll(fd, text.data(), n);
    ::close(fd);
    return ERROR_WRITE_FAULT;  // "died" here: no rename
  }
  // fsync comes before the rename so the rename never exposes a file whose data has not reached
  // the disk.
  const bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok || ::renameat(at.dir, temp.c_str(), at.dir, at.name.c_str()) != 0) {
    ::unlinkat(at.dir, temp.c_str(), 0);
    return ERROR_WRITE_FAULT;
  }
  // Syncing the folder makes the rename itself durable; a failure here is ignored because the new
  // file is already in place.
  if (const int dfd = ::openat(at.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return ERROR_SUCCESS;
}

// Resolves a handle to (hive, folded path). Lock held.
bool resolve(Registry& r, HKEY key, Hive& hive, std::u16string& folded) {
  // The predefined roots map to an empty path. Any other value must be a handle that newHandle
  // issued and RegCloseKey has not removed.
  const auto v = reinterpret_cast<uintptr_t>(key);
  if (key == HKEY_LOCAL_MACHINE) {
    hive = kMachine;
    folded.clear();
    return true;
  }
  if (key == HKEY_CURRENT_USER) {
    hive = kUser;
    folded.clear();
    return true;
  }
  auto it = r.handles.find(v);
  if (it == r.handles.end()) return false;
  hive = it->second.hive;
  folded = it->second.folded;
  return true;
}

HKEY newHandle(Registry& r, Hive hive, const std::u16string& folded) {
  // Gives 0x1004, 0x1008 and so on; values are never reused.
  const uintptr_t v = 0x1000 + 4 * r.nextHandle++;
  r.handles.emplace(v, OpenKey{hive, folded});
  return reinterpret_cast<HKEY>(v);
}

// The key of an open handle, or null (root handles have no values).
Key* keyOf(Registry& r, Hive hive, const std::u16string& folded) {
  // The pointer stays valid only until the store is replaced, for example by a rollback or a
  // reload, or until the key is removed.
  if (folded.empty()) return nullptr;
  auto it = r.store.keys[hive].find(folded);
  return it == r.store.keys[hive].end() ? nullptr : &it->second;
}

// Full component list of subKey below the handle's key.
LONG subPath(Registry& r, HKEY key, LPCWSTR subKey, Hive& hive, std::vector<std::u16string>& comps) {
  // The base key's stored spelling is split first and subKey is appended to it, so comps holds the
  // whole path from the hive root. The length limit applies to that joined path.
  std::u16string base;
  if (!resolve(r, key, hive, base)) return ERROR_INVALID_HANDLE;
  comps.clear();
  if (!base.empty()) {
    const Key* k = keyOf(r, hive, base);
    // The handle still names a path, but the key behind it is gone, for example after a reload.
    if (!k) return ERROR_KEY_DELETED;
    splitKeyPath(k->path, comps);
  }
  const std::u16string_view sub(subKey ? subKey : u"", WStrLen(subKey));
  if (!splitKeyPath(sub, comps)) return ERROR_INVALID_PARAMETER;
  if (joinPath(comps, comps.size()).size() > kMaxKeyPath) return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& r = reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  ensureLoaded(r);
  Hive hive;
  std::vector<std::u16string> comps;
  if (LONG err = subPath(r, key, subKey, hive, comps)) return err;
  const std::u16string folded = fold(joinPath(comps, comps.size()));
  // An empty path leaves the handle on the hive root itself, which always exists.
  if (!folded.empty() && !keyOf(r, hive, folded)) return ERROR_FILE_NOT_FOUND;
  *result = newHandle(r, hive, folded);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                    REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result,
                    LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& r = reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  ensureLoaded(r);
  Hive hive;
  std::vector<std::u16string> comps;
  if (LONG err = subPath(r, key, subKey, hive, comps)) return err;
  if (comps.empty()) return ERROR_INVALID_PARAMETER;  // a root cannot be created
  // A full copy of the store, put back if the write fails, so a key that was never saved does not
  // linger in memory.
  const Store before = r.store;
  bool created = false;
  const std::u16string folded = addKey(r.store, hive, comps, &created);
  // Opening a key that already exists writes nothing.
  if (created) {
    if (LONG err = persist(r)) {
      r.store = before;
      return err;
    }
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = newHandle(r, hive, folded);
  return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD cbData) {
  if (reserved || (data && !cbData)) return ERROR_INVALID_PARAMETER;
  Registry& r = reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  ensureLoaded(r);
  Hive hive;
  std::u16string folded;
  if (!resolve(r, key, hive, folded)) return ERROR_INVALID_HANDLE;
  const Key* k = keyOf(r, hive, folded);
  // A root handle has no values, so asking it for one reports not found.
  if (!k) return folded.empty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
  // A null name is treated as the empty name.
  const std::u16string wanted = fold(std::u16string_view(valueName ? valueName : u"", WStrLen(valueName)));
  for (const Value& v : k->values) {
    if (v.folded != wanted) continue;
    if (type) *type = v.type;
    const DWORD size = static_cast<DWORD>(v.data.size());
    // With no cbData, only the type is reported.
    if (!cbData) return ERROR_SUCCESS;
    if (data) {
      // Too small a buffer gets the needed size and ERROR_MORE_DATA and is left untouched. A null
      // data pointer with a cbData just asks for the size.
      if (*cbData < size) {
        *cbData = size;
        return ERROR_MORE_DATA;
      }
      if (size) std::memcpy(data, v.data.data(), size);
    }
    *cbData = size;
    return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
}

LONG RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD cbData) {
  if ((!data && cbData) || cbData > PAL_REG_MAX_VALUE_BYTES) return ERROR_INVALID_PARAMETER;
  const std::u16string name(valueName ? valueName : u"", WStrLen(valueName));
  if (name.size() > kMaxName) return ERROR_INVALID_PARAMETER;
  Registry& r = reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  ensureLoaded(r);
  Hive hive;
  std::u16string folded;
  if (!resolve(r, key, hive, folded)) return ERROR_INVALID_HANDLE;
  if (folded.empty()) return ERROR_ACCESS_DENIED;  // no values directly on a root
  if (!keyOf(r, hive, folded)) return ERROR_KEY_DELETED;
  // The copy comes after the checks, so the early errors above return without copying the store.
  const Store before = r.store;
  Key* k = keyOf(r, hive, folded);
  const std::u16string wanted = fold(name);
  Value* target = nullptr;
  for (Value& v : k->values)
    if (v.folded == wanted) target = &v;
  // A new value keeps the spelling given here; an existing one keeps its first spelling and only
  // its type and data change.
  if (!target) {
    k->values.push_back(Value{name, wanted, REG_NONE, {}});
    target = &k->values.back();
  }
  target->type = type;
  target->data.assign(data, data + cbData);
  if (LONG err = persist(r)) {
    r.store = before;
    return err;
  }
  return ERROR_SUCCESS;
}

LONG RegDeleteValue(HKEY key, LPCWSTR valueName) {
  Registry& r = reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  ensureLoaded(r);
  Hive hive;
  std::u16string folded;
  if (!resolve(r, key, hive, folded)) return ERROR_INVALID_HANDLE;
  Key* k = keyOf(r, hive, folded);
  // A root handle has no values, so deleting from it reports not found, as does a key that has
  // vanished.
  if (!k) return ERROR_FILE_NOT_FOUND;
  const std::u16string wanted = fold(std::u16string_view(valueName ? valueName : u"", WStrLen(valueName)));
  for (size_t i = 0; i < k->values.size(); ++i) {
    if (k->values[i].folded != wanted) continue;
    const Store before = r.store;
    k->values.erase(k->values.begin() + static_cast<ptrdiff_t>(i));
    if (LONG err = persist(r)) {
      r.store = before;
      return err;
    }
    return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
}

LONG RegCloseKey(HKEY key) {
  // Closing a root handle always succeeds and does not take the lock.
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  Registry& r = reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Closing only forgets the handle; the key and its values stay in the store.
  return r.handles.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

void PalRegistryReload() {
  Registry& r = reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Clearing loaded forces a fresh read even under the same root. Open handles keep working
  // wherever their paths still exist.
  r.loaded = false;
  ensureLoaded(r);
}

void PalRegistrySimulateCrashOnNextWrite(size_t bytesWritten) {
  Registry& r = reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  // The next persist writes only this many bytes to the temporary file, skips the rename and
  // reports a write fault.
  r.crashAfter = bytesWritten;
}
