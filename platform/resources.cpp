// The resource table: a short list searched in full, so a handle that is not (or no longer) in it is refused
// instead of followed.
#include "platform/resources.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace plat {

// A name or a type: an integer id, or a string kept case-folded.
struct ResourceKey {
  bool isId = false;
  WORD id = 0;
  std::string text;

  bool operator==(const ResourceKey&) const = default;
};

struct ResourceObject {
  HMODULE module = nullptr;
  ResourceKey name;
  ResourceKey type;
  std::unique_ptr<std::uint8_t[]> bytes;  // at least one byte, so an empty resource still locks to a pointer
  DWORD size = 0;
};

namespace {

struct Table {
  std::mutex mutex;
  std::list<ResourceObject> entries;  // list: an entry never moves while it is registered
};

Table& TheTable() {
  static Table table;
  return table;
}

bool MakeKey(LPCSTR name, ResourceKey& key) {
  if (name == nullptr) return false;
  if (IS_INTRESOURCE(name)) {
    key.isId = true;
    key.id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    return true;
  }
  if (*name == '\0') return false;
  key.text = name;
  std::transform(key.text.begin(), key.text.end(), key.text.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
  return true;
}

// With the table's mutex held.
ResourceObject* Find(Table& table, HMODULE module, const ResourceKey& name, const ResourceKey& type) {
  for (ResourceObject& e : table.entries)
    if (e.module == module && e.name == name && e.type == type) return &e;
  return nullptr;
}
const ResourceObject* Known(Table& table, const void* handle) {
  for (const ResourceObject& e : table.entries)
    if (&e == handle) return &e;
  return nullptr;
}

}  // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  ResourceKey nameKey, typeKey;
  if (!MakeKey(name, nameKey) || !MakeKey(type, typeKey)) return nullptr;
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  return Find(table, module, nameKey, typeKey);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  return const_cast<ResourceObject*>(Known(table, resource));
}

LPVOID LockResource(HGLOBAL data) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  const ResourceObject* entry = Known(table, data);
  return entry != nullptr ? entry->bytes.get() : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  const ResourceObject* entry = Known(table, resource);
  return entry != nullptr ? entry->size : 0;
}

BOOL RegisterResource(HMODULE module, LPCSTR name, LPCSTR type, LPCVOID data, DWORD size) {
  ResourceObject entry;
  if (!MakeKey(name, entry.name) || !MakeKey(type, entry.type)) return 0;
  if (data == nullptr && size != 0) return 0;
  entry.module = module;
  entry.bytes.reset(new std::uint8_t[std::max<DWORD>(size, 1)]());
  if (size != 0) std::memcpy(entry.bytes.get(), data, size);
  entry.size = size;
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  if (Find(table, module, entry.name, entry.type) != nullptr) return 0;
  table.entries.push_back(std::move(entry));
  return 1;
}

BOOL UnregisterResource(HMODULE module, LPCSTR name, LPCSTR type) {
  ResourceKey nameKey, typeKey;
  if (!MakeKey(name, nameKey) || !MakeKey(type, typeKey)) return 0;
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  const ResourceObject* entry = Find(table, module, nameKey, typeKey);
  if (entry == nullptr) return 0;
  table.entries.remove_if([entry](const ResourceObject& e) { return &e == entry; });
  return 1;
}

}  // namespace plat
