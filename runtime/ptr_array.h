// TPtrArray: the one container of the game, an ordered, growable array of untyped pointers that it never owns.
//
// The control lists, the image cache and the font list derive from it; the pack archive, the mouse cursor and the
// effects manager hold one; the pack catalogue gPackList is one. Whoever puts items in deletes them. The capacity
// grows by 16 while it is at most 256 and by a quarter beyond, and never passes kMaxCapacity: an append that would
// need more fails and stores nothing.
#pragma once

#include <cstdint>
#include <vector>

class TPtrArray {
 public:
  static constexpr std::int32_t kInitialCapacity = 64;
  static constexpr std::int32_t kMaxCapacity = 10000;

  TPtrArray();
  TPtrArray(const TPtrArray&) = default;
  TPtrArray& operator=(const TPtrArray&) = default;
  virtual ~TPtrArray();

  static TPtrArray* Create();

  std::int32_t Count() const { return count; }
  std::int32_t Capacity() const { return capacity; }

  // Null for an index outside 0..Count()-1.
  void* Get(std::int32_t index) const;
  void* First() const { return Get(0); }
  void* Last() const { return Get(count - 1); }
  void Set(std::int32_t index, void* item);

  // The new item's index, or -1 when the array is full and cannot grow (the caller keeps the pointer).
  std::int32_t Add(void* item);
  // Accepted for 0 <= index <= Count().
  void Insert(std::int32_t index, void* item);
  void RemoveAt(std::int32_t index);
  std::int32_t IndexOf(const void* item) const;
  // The former index of the first equal item, or -1.
  std::int32_t Remove(const void* item);
  void RemoveNulls();
  void Swap(std::int32_t a, std::int32_t b);
  // Takes the item out at from and inserts it at to, so that to is its final index.
  void Move(std::int32_t from, std::int32_t to);

  // n outside 0..kMaxCapacity is ignored; new slots are null.
  void SetCount(std::int32_t n);
  // Accepted only when Count() <= n <= kMaxCapacity.
  void SetCapacity(std::int32_t n);
  // One growth step; a step past kMaxCapacity is refused.
  void Grow();
  // No items and capacity 0.
  void Clear();
  // Makes every slot an item as it stands, grows one step (unless empty) and returns a copy.
  TPtrArray ExpandToCapacity();

 private:
  bool Inside(std::int32_t index) const { return index >= 0 && index < count; }

  std::int32_t count = 0;
  std::int32_t capacity = 0;
  // Always capacity slots.
  std::vector<void*> items;
};
