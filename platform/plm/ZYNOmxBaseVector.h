/// @file
/// Vectors of object pointers that hold a reference on each item, their
/// iterator, and the typed list built on them.
#pragma once

#include <memory>
#include <vector>

#include "ZYNOmx.h"

class ZYNOmxBaseVector;

/// Walks a vector's items in order. Valid while the vector lives unchanged.
class ZYN_PLATFORM_API ZYNOmxBaseIter {
 public:
  /// At the first item of iVector.
  explicit ZYNOmxBaseIter(const ZYNOmxBaseVector& iVector);
  /// The next item, without a new reference; null once past the last. A null
  /// item of the vector also reads as null.
  void* nextItem();

 private:
  const ZYNOmxBaseVector* m_pVector;
  int m_iNext;
};

/// Owns one iterator; move-only.
class ZYN_PLATFORM_API ZYNOmxBaseIterVar {
 public:
  /// Holds no iterator.
  ZYNOmxBaseIterVar() = default;
  /// Takes ipIter over.
  explicit ZYNOmxBaseIterVar(std::unique_ptr<ZYNOmxBaseIter> ipIter);
  ///@{
  /// Moves hand the iterator over; destruction deletes it.
  ZYNOmxBaseIterVar(ZYNOmxBaseIterVar&&) noexcept;
  ZYNOmxBaseIterVar& operator=(ZYNOmxBaseIterVar&&) noexcept;
  ~ZYNOmxBaseIterVar();
  ///@}
  /// The iterator; NullPointerAssertion when there is none.
  ZYNOmxBaseIter* operator->() const;
  /// Same as operator->()->nextItem().
  void* nextItem() const { return operator->()->nextItem(); }

 private:
  std::unique_ptr<ZYNOmxBaseIter> m_pIter;
};

/// Makes the iterators of the vectors.
class ZYN_PLATFORM_API ZYNOmxCollecManager {
 public:
  /// The process's one manager.
  static ZYNOmxCollecManager& manager();
  /// A new iterator at the first item of iVector.
  ZYNOmxBaseIterVar MakeIterator(const ZYNOmxBaseVector& iVector);
};

/// A vector of object pointers (void* of a ZYNBaseUnknown*, null allowed)
/// holding one reference on each non-null item. Positions are 0-based.
/// Copying copies the pointers and adds a reference to each (O(n)).
class ZYN_PLATFORM_API ZYNOmxBaseVector {
 public:
  /// The empty vector.
  ZYNOmxBaseVector() = default;
  ///@{
  /// Copies the pointers, adding a reference to each (assignment releases
  /// the items held before). O(n).
  ZYNOmxBaseVector(const ZYNOmxBaseVector& iOther);
  ZYNOmxBaseVector& operator=(const ZYNOmxBaseVector& iOther);
  ///@}
  /// Releases every item.
  virtual ~ZYNOmxBaseVector();

  /// The number of items. O(1).
  int Size() const { return static_cast<int>(m_Items.size()); }
  /// The item at iPos, without a new reference; null when iPos is out of
  /// range.
  void* _GetItem(int iPos) const;
  /// Appends ipItem with a new reference.
  void _Append(void* ipItem);
  /// Appends every item of iOther, in order, each with a new reference.
  void _Append(const ZYNOmxBaseVector& iOther);
  /// Appends ipItem and takes over the caller's reference. iFlags: 0.
  void _Steal(void* ipItem, int iFlags);
  /// Reserves room for iCount items.
  void Reserve(int iCount);
  /// Reverses the order of the items in place.
  void Reverse();
  /// Removes iCount items from iPos (clipped to the vector). They are
  /// released unless iKeepReferences is non-zero, in which case the caller
  /// takes over their references.
  void RemoveAt(int iPos, int iCount, unsigned char iKeepReferences);
  /// Makes the contents equal to iOther's (references adjusted).
  void SetVector(const ZYNOmxBaseVector& iOther);
  /// Releases and removes every item.
  void RemoveAll();
  /// An iterator over the items, from iManager.
  ZYNOmxBaseIterVar Iterator(ZYNOmxCollecManager& iManager) const;

 private:
  std::vector<void*> m_Items;
};

/// A vector whose items are T objects.
template <class T>
class ZYNOmxList : public ZYNOmxBaseVector {
 public:
  /// The item at the 0-based iPos, without a new reference, or null.
  T* Item(int iPos) const { return ZYNOmxFromItem<T>(_GetItem(iPos)); }
  /// Appends ipItem with a new reference.
  void Append(T* ipItem) { _Append(ZYNOmxToItem(ipItem)); }
};
