/*
 * Keeps the pointers in a vector sized to the capacity, with the first count slots in use. Add and
 * Insert call Grow when those slots are full, then compare count with capacity again, because
 * SetCapacity silently refuses a size past the limit. Removal closes the gap, so order is kept.
 */
#include "runtime/ptr_array.h"

#include <algorithm>
#include <utility>

TPtrArray::TPtrArray() : capacity(kInitialCapacity), items(kInitialCapacity, nullptr) {}

TPtrArray::~TPtrArray() {
  Clear();
  count = 0;
}

TPtrArray* TPtrArray::Create() { return new TPtrArray; }

void* TPtrArray::Get(std::int32_t index) const { return Inside(index) ? items[index] : nullptr; }

void TPtrArray::Set(std::int32_t index, void* item) {
  if (Inside(index)) items[index] = item;
}

std::int32_t TPtrArray::Add(void* item) {
  if (count == capacity) Grow();
  if (count == capacity) return -1;
  items[count] = item;
  return count++;
}

void TPtrArray::Insert(std::int32_t index, void* item) {
  if (index < 0 || index > count) return;
  if (count == capacity) Grow();
  if (count == capacity) return;
  // Runs from the end down, so each pointer is copied before its slot is overwritten.
  for (std::int32_t i = count; i > index; --i) items[i] = items[i - 1];
  items[index] = item;
  ++count;
}

void TPtrArray::RemoveAt(std::int32_t index) {
  if (!Inside(index)) return;
  // The last used slot keeps its old pointer.
  for (std::int32_t i = index; i < count - 1; ++i) items[i] = items[i + 1];
  --count;
}

std::int32_t TPtrArray::IndexOf(const void* item) const {
  for (std::int32_t i = 0; i < count; ++i)
    if (items[i] == item) return i;
  return -1;
}

std::int32_t TPtrArray::Remove(const void* item) {
  const std::int32_t index = IndexOf(item);
  if (index >= 0) RemoveAt(index);
  return index;
}

void TPtrArray::RemoveNulls() {
  // Going backwards, a removal shifts only slots already checked.
  for (std::int32_t i = count - 1; i >= 0; --i)
    if (items[i] == nullptr) RemoveAt(i);
}

void TPtrArray::Swap(std::int32_t a, std::int32_t b) {
  if (Inside(a) && Inside(b)) std::swap(items[a], items[b]);
}

void TPtrArray::Move(std::int32_t from, std::int32_t to) {
  if (from == to || !Inside(from) || !Inside(to)) return;
  void* item = Get(from);
  RemoveAt(from);
  // The removal has just freed a slot, so this insert needs no growth.
  Insert(to, item);
}

void TPtrArray::SetCount(std::int32_t n) {
  if (n < 0 || n > kMaxCapacity) return;
  if (n > capacity) SetCapacity(n);
  // Slots past count may still hold removed pointers, so they are nulled before they count as
  // items.
  for (std::int32_t i = count; i < n; ++i) items[i] = nullptr;
  count = n;
}

void TPtrArray::SetCapacity(std::int32_t n) {
  if (n < count || n > kMaxCapacity || n == capacity) return;
  items.resize(static_cast<std::size_t>(n), nullptr);
  capacity = n;
}

void TPtrArray::Grow() {
  // 64 goes to 80 and 272 to 340; from 9628 the next step, 12035, is refused.
  const std::int32_t next = capacity <= 256 ? capacity + 16 : capacity + capacity / 4;
  SetCapacity(next);
}

void TPtrArray::Clear() {
  // The count must drop first, since SetCapacity rejects a size below it.
  SetCount(0);
  SetCapacity(0);
}

TPtrArray TPtrArray::ExpandToCapacity() {
  count = capacity;
  if (count != 0) Grow();
  return *this;
}
