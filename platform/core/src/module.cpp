/*
 * Emulates the module and resource calls over the host's dynamic loader. Every loaded library is a
 * Module record in one process-wide list guarded by one mutex, and the HMODULE handed out is that
 * record's address. LoadLibrary turns a bare name or a device path into a host file, and
 * loadHostLibrary opens it and reuses any record with the same canonical path. GetProcAddress and
 * the resource calls map a handle back through recordOf, which takes null to mean the executable.
 * Resources come from a directory symbol that the module itself exports, looked up lazily and
 * cached per dlopen handle, while string tables are registered separately and shared by every
 * module.
 */
#include "pal/module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <link.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "devicepath.h"
#include "pal/files.h"
#include "pal/trace.h"
#include "pal/wstr.h"

namespace {

// Upper bound on a directory's entry count; directoryOf treats a directory that claims more as no
// directory at all.
constexpr uint32_t kMaxResourceEntries = 1u << 20;

// One loading of a host file. The record's address is the HMODULE; refs counts the LoadLibrary
// calls still outstanding, and at zero the record stays in the list with dl null.
struct Module {
  void* dl = nullptr;
  std::string hostPath;  // empty for the executable
  int refs = 0;
  // The resource directory found in `dl` (looked up once per loading: every picture load asks).
  void* directoryIn = nullptr;
  // Null after a lookup that found no valid directory, so a module without one is not searched
  // again for as long as its dl stays the same.
  const void* directory = nullptr;
};

struct Modules {
  std::mutex mutex;
  std::vector<std::unique_ptr<Module>> loaded;
  Module* executable = nullptr;
  // Shared by all modules and keyed by string id alone; the registered pointers are kept as given,
  // so their texts must outlive every LoadString.
  std::unordered_map<UINT, const WCHAR*> strings;
};

Modules& modules() {
  static Modules* m = new Modules;  // records stay valid for static destructors
  return *m;
}

// Lock held.
Module* executableRecord(Modules& m) {
  // Created on first request from dlopen(nullptr) with one reference and an empty hostPath, so
  // path matching in loadHostLibrary and name matching in GetModuleHandle never pick it.
  if (!m.executable) {
    auto rec = std::make_unique<Module>();
    rec->dl = ::dlopen(nullptr, RTLD_NOW);
    rec->refs = 1;
    m.executable = rec.get();
    m.loaded.push_back(std::move(rec));
  }
  return m.executable;
}

// Lock held. Null when h is not a live module.
Module* recordOf(Modules& m, HMODULE h) {
  // A handle is only compared against the record addresses, never dereferenced, and a dead record
  // (refs 0) is refused just like an unknown value.
  if (!h) return executableRecord(m);
  for (auto& rec : m.loaded)
    if (reinterpret_cast<HMODULE>(rec.get()) == h && rec->refs > 0) return rec.get();
  return nullptr;
}

// The symbol, if the module itself defines it (dlsym also searches the module's dependencies).
void* ownSymbol(const Module& mod, const char* name) {
  void* sym = ::dlsym(mod.dl, name);
  if (!sym) return nullptr;
  // Compares the link map of the module with the link map of the object that holds the symbol; if
  // either query fails, the symbol is refused too.
  link_map* own = nullptr;
  link_map* holder = nullptr;
  Dl_info info;
  if (::dlinfo(mod.dl, RTLD_DI_LINKMAP, &own) != 0 ||
      !::dladdr1(sym, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) || holder != own)
    return nullptr;
  return sym;
}

// Lock held.
const PalResourceDirectory* directoryOf(Module& mod) {
  // The cached answer counts only for the dl it was found in, so a record reused by a later load
  // looks again.
  if (mod.dl != nullptr && mod.directoryIn == mod.dl) return static_cast<const PalResourceDirectory*>(mod.directory);
  const auto* dir = static_cast<const PalResourceDirectory*>(ownSymbol(mod, PAL_RESOURCE_DIRECTORY_SYMBOL));
  mod.directoryIn = mod.dl;
  mod.directory = nullptr;
  // A wrong magic, an oversized count, or a nonzero count with no entry array all count as no
  // directory, and that null result is cached.
  if (!dir || dir->magic != kPalResourceMagic || dir->count > kMaxResourceEntries || (dir->count && !dir->entries))
    return nullptr;
  mod.directory = dir;
  return dir;
}

// The directory entry behind a resource handle of this module, or null.
const PalResourceEntry* entryOf(HMODULE module, HRSRC resource, const PalResourceDirectory** dirOut) {
  Modules& m = modules();
  std::lock_guard<std::mutex> lock(m.mutex);
  Module* mod = recordOf(m, module);
  const PalResourceDirectory* dir = mod ? directoryOf(*mod) : nullptr;
  const auto* e = reinterpret_cast<const PalResourceEntry*>(resource);
  // The resource handle must point inside this module's entry array, so a handle that FindResource
  // gave for another module is refused here.
  if (!dir || !e || e < dir->entries || e >= dir->entries + dir->count) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  if (dirOut) *dirOut = dir;
  return e;
}

std::string canonical(const std::string& path) {
  char buf[PATH_MAX];
  // When realpath fails, the path comes back unchanged.
  return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

HMODULE loadHostLibrary(const std::string& openPath, const std::string& host);

}  // namespace

HMODULE LoadLibrary(LPCWSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string host;
  // Bare means the name has no separator of either kind.
  const bool bare = !WStrChr(fileName, u'\\') && !WStrChr(fileName, u'/');
  if (bare) {
    // Only the executable's own folder: nothing on the host's library path can stand in.
    const std::string folder = PalExecutableFolder();
    std::string found;
    // On success, found holds the entry name, which is then joined to the folder.
    if (!pal::ResolveEntryIgnoringCase(folder, WStrToUtf8(fileName), found)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    host = pal::JoinHost(folder, found);
  } else {
    // A device path is opened beneath the root without following links; the loader is then given
    // the real path of the file that was opened. (Not the descriptor's own name: the loader
    // remembers names, and descriptor numbers come back.)
    pal::BeneathPath at;
    bool exists = false;
    if (!pal::ResolveBeneathLast(fileName, at, exists)) return nullptr;
    // The root itself and a last component that does not exist both leave fd at -1, and the check
    // below reports them as not found.
    const int fd = exists && !at.isRoot ? pal::OpenBeneath(at, O_RDONLY) : -1;
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      if (fd >= 0) ::close(fd);
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    const std::string real = canonical("/proc/self/fd/" + std::to_string(fd));
    // canonical returns its input unchanged when realpath fails, so a result that is still under
    // /proc means no real path was found and nothing is loaded. The descriptor stays open until
    // dlopen has run.
    HMODULE h = real.rfind("/proc/", 0) == 0 ? nullptr : loadHostLibrary(real, real);
    if (!h) SetLastError(ERROR_MOD_NOT_FOUND);
    ::close(fd);
    return h;
  }
  struct stat st;
  // Only a regular file is loaded. Its canonical path then becomes the record key, so reaching the
  // same file by another spelling or link finds the same record.
  if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  host = canonical(host);
  return loadHostLibrary(host, host);
}

namespace {

// Loads the host file `openPath`; `host` names the file for the records, so that loading it
// again by another way finds the same record.
HMODULE loadHostLibrary(const std::string& openPath, const std::string& host) {
  Modules& m = modules();
  std::lock_guard<std::mutex> lock(m.mutex);
  Module* freed = nullptr;  // the record of an earlier load of this file, freed since
  // There is at most one record per host path. A live one just gains a reference, and a dead one
  // is remembered so it can be revived below.
  for (auto& rec : m.loaded) {
    if (rec->hostPath != host) continue;
    if (rec->refs > 0) {
      ++rec->refs;
      return reinterpret_cast<HMODULE>(rec.get());
    }
    freed = rec.get();
  }
  // RTLD_LOCAL keeps the library's symbols out of the global scope; RTLD_NODELETE is what lets
  // FreeLibrary below leave the code mapped.
  void* dl = ::dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!dl) {
    const char* why = ::dlerror();
    DebugTrace(u"[Platform] LoadLibrary(%S) failed: %S\r\n", host.c_str(), why ? why : "");
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (freed) {  // the same file comes back under its old handle: records do not pile up
    freed->dl = dl;
    freed->refs = 1;
    return reinterpret_cast<HMODULE>(freed);
  }
  auto rec = std::make_unique<Module>();
  rec->dl = dl;
  rec->hostPath = host;
  rec->refs = 1;
  HMODULE h = reinterpret_cast<HMODULE>(rec.get());
  m.loaded.push_back(std::move(rec));
  return h;
}

}  // namespace

FARPROC GetProcAddress(HMODULE module, const char* procName) {
  // Ordinal lookups are not supported and get the same error as a missing name.
  if (!procName || IS_INTRESOURCE(procName)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  Modules& m = modules();
  std::lock_guard<std::mutex> lock(m.mutex);
  Module* mod = recordOf(m, module);
  if (!mod || !mod->dl) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* sym = ownSymbol(*mod, procName);
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE module) {
  Modules& m = modules();
  std::lock_guard<std::mutex> lock(m.mutex);
  // Unlike the other calls here, FreeLibrary does not take null to mean the executable; it reports
  // an invalid handle instead.
  Module* mod = module ? recordOf(m, module) : nullptr;
  if (!mod) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The executable's record is never released, and its refs stay at one.
  if (mod == m.executable) return TRUE;
  if (--mod->refs == 0) {
    // Loaded with RTLD_NODELETE: the code stays mapped. The record stays too (dead), so its
    // address is never handed out again for another module.
    ::dlclose(mod->dl);
    mod->dl = nullptr;
  }
  return TRUE;
}

HMODULE GetModuleHandle(LPCWSTR moduleName) {
  Modules& m = modules();
  std::lock_guard<std::mutex> lock(m.mutex);
  if (!moduleName) return reinterpret_cast<HMODULE>(executableRecord(m));
  for (auto& rec : m.loaded) {
    if (rec->hostPath.empty() || rec->refs <= 0) continue;
    // Only the file-name part of the stored host path is compared, case-insensitively, and the
    // first live record that matches wins.
    const std::string file = rec->hostPath.substr(rec->hostPath.rfind('/') + 1);
    if (WStrICmp(WStrFromUtf8(file).c_str(), moduleName) == 0) return reinterpret_cast<HMODULE>(rec.get());
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HRSRC FindResource(HMODULE module, LPCWSTR name, LPCWSTR type) {
  uint32_t id;
  if (IS_INTRESOURCE(name)) {
    id = LOWORD(name);
  } else if (name && name[0] == u'#') {
    const WCHAR* end = nullptr;
    const long v = WStrToL(name + 1, &end, 10);
    // For example "#12" gives id 12, while "#12x" (text left after the digits) and "#70000" (above
    // 0xFFFF) are both refused.
    if (*end || v < 0 || v > 0xFFFF) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    id = static_cast<uint32_t>(v);
  } else {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);  // the directory holds numeric identifiers only
    return nullptr;
  }
  // Zero-filled and one byte longer than any accepted type, so it always holds a terminator. An
  // integer type 6 becomes "#6"; a string type is uppercased and must be ASCII.
  char wantedType[sizeof(PalResourceEntry::type)] = {};
  if (IS_INTRESOURCE(type)) {
    std::snprintf(wantedType, sizeof wantedType, "#%u", static_cast<unsigned>(LOWORD(type)));
  } else {
    const size_t len = WStrLen(type);
    if (len == 0 || len >= sizeof wantedType) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return nullptr;
    }
    for (size_t i = 0; i < len; ++i) {
      const WCHAR c = WCharUpper(type[i]);
      if (c >= 0x80) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
      }
      wantedType[i] = static_cast<char>(c);
    }
  }

  Modules& m = modules();
  std::lock_guard<std::mutex> lock(m.mutex);
  Module* mod = recordOf(m, module);
  const PalResourceDirectory* dir = mod ? directoryOf(*mod) : nullptr;
  if (!dir) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // lower_bound needs the entries sorted by type, compared with strncmp, and then by id; this
  // comparator follows that same order.
  auto less = [](const PalResourceEntry& e, const std::pair<const char*, uint32_t>& key) {
    const int c = std::strncmp(e.type, key.first, sizeof e.type);
    return c < 0 || (c == 0 && e.id < key.second);
  };
  const PalResourceEntry* end = dir->entries + dir->count;
  const PalResourceEntry* e = std::lower_bound(dir->entries, end, std::pair<const char*, uint32_t>{wantedType, id}, less);
  if (e == end || e->id != id || std::strncmp(e->type, wantedType, sizeof e->type) != 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(const_cast<PalResourceEntry*>(e));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  const PalResourceDirectory* dir = nullptr;
  const PalResourceEntry* e = entryOf(module, resource, &dir);
  // The returned pointer is the directory's data block plus the entry's offset. A directory with
  // no data block yields null without setting an error.
  if (!e || !dir->data) return nullptr;
  return const_cast<uint8_t*>(dir->data + e->offset);
}

// Resource data already sits in memory, so locking it just hands back the same pointer.
LPVOID LockResource(HGLOBAL resourceData) { return resourceData; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  const PalResourceEntry* e = entryOf(module, resource, nullptr);
  return e ? e->size : 0;
}

void PalRegisterStringTable(const PalStringEntry* entries, size_t count) {
  Modules& m = modules();
  std::lock_guard<std::mutex> lock(m.mutex);
  for (size_t i = 0; entries && i < count; ++i)
    if (entries[i].text) m.strings[entries[i].id] = entries[i].text;
}

int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int cchBufferMax) {
  if (!buffer || cchBufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const WCHAR* text = nullptr;
  {
    Modules& m = modules();
    std::lock_guard<std::mutex> lock(m.mutex);
    auto it = m.strings.find(id);
    // The lock covers only the lookup; the text is copied after it is released.
    if (it != m.strings.end()) text = it->second;
  }
  if (!text) {
    buffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  WStrCpyN(buffer, static_cast<size_t>(cchBufferMax), text);
  // The count is measured from the buffer after copying, so it matches whatever WStrCpyN actually
  // wrote.
  return static_cast<int>(WStrLen(buffer));
}
