// afxtempl.h - collection templates: CArray, CList, CMap, and the typed-pointer wrappers.
//
// CArray is a growable array of elements (indexes are int); CList a doubly linked list whose
// POSITION values stay valid while other elements are added or removed; CMap a hash table
// iterated with POSITION. Nodes and elements come from operator new, which every module takes
// from msvcrt's heap, so a collection filled in one module may be emptied in another.
#pragma once

#include "afx.h"

#include <new>
#include <utility>
#include <vector>

// Element helpers; specialise HashKey for key types that are neither integers nor pointers.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key) {
  // Dropping the low four bits suits pointers, whose low bits are mostly zero because of heap
  // alignment. With integer keys sixteen neighbours share a hash: 32 to 47 all give 2 and end up
  // in one bucket chain.
  return (UINT)(((UINT_PTR)(key)) >> 4);
}
template <>
inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key) {
  // Multiplies by 33 and adds the next byte: "AB" gives 65, then 65 * 33 + 66 = 2211. NULL and the
  // empty text both hash to 0. The BYTE cast keeps characters above 127 from being sign-extended.
  UINT hash = 0;
  if (key)
    while (*key) hash = (hash << 5) + hash + (BYTE)*key++;
  return hash;
}
template <>
inline UINT AFXAPI HashKey<LPSTR>(LPSTR key) { return HashKey<LPCSTR>(key); }
// CString keys hash by their text and not by the object's address, so two strings with equal
// contents reach the same bucket.
template <>
inline UINT AFXAPI HashKey<const CString&>(const CString& key) { return HashKey<LPCSTR>(key.GetString()); }
template <>
inline UINT AFXAPI HashKey<CString>(CString key) { return HashKey<LPCSTR>(key.GetString()); }
template <>
inline UINT AFXAPI HashKey<LPCWSTR>(LPCWSTR key) {
  // Same scheme as the narrow version, but adds whole 16-bit units, so plain ASCII text gives the
  // same number in both forms.
  UINT hash = 0;
  if (key)
    while (*key) hash = (hash << 5) + hash + *key++;
  return hash;
}
template <>
inline UINT AFXAPI HashKey<const CStringW&>(const CStringW& key) { return HashKey<LPCWSTR>(key.GetString()); }

template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  // Uses operator== of the stored type. For a KEY of LPCSTR that compares addresses although
  // HashKey covers the text, so maps keyed by text need CString as KEY.
  return *pElement1 == *pElement2;
}

// ---------------------------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() {}
  ~CArray() override {}

  INT_PTR GetSize() const { return (INT_PTR)m_data.size(); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  // New elements are value-initialised (zero for plain types); nGrowBy is accepted for
  // compatibility, the vector grows geometrically.
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    (void)nGrowBy;
    // A negative size is refused before the cast, which would otherwise turn -1 into a huge
    // unsigned count.
    if (nNewSize < 0) AfxThrowInvalidArgException();
    m_data.resize((size_t)nNewSize);
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_data.at(Checked(nIndex)); }
  TYPE& GetAt(INT_PTR nIndex) { return m_data.at(Checked(nIndex)); }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data.at(Checked(nIndex)) = newElement; }
  TYPE& ElementAt(INT_PTR nIndex) { return GetAt(nIndex); }
  const TYPE& ElementAt(INT_PTR nIndex) const { return GetAt(nIndex); }
  // NULL for an empty array. A non-NULL pointer lasts until the next call that grows, inserts or
  // removes, since the vector may then move its elements.
  const TYPE* GetData() const { return m_data.empty() ? NULL : m_data.data(); }
  TYPE* GetData() { return m_data.empty() ? NULL : m_data.data(); }

  // Writing past the end grows the array to fit: SetAtGrow(5, x) on three elements gives size 6,
  // with 3 and 4 value-initialised and x at 5.
  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) AfxThrowInvalidArgException();
    if (nIndex >= GetSize()) {
      // The copy has to come before the resize, which may free the storage that newElement refers
      // to.
      TYPE copy(newElement);  // newElement may live in this array
      m_data.resize((size_t)nIndex + 1);
      m_data[(size_t)nIndex] = std::move(copy);
    } else {
      m_data[(size_t)nIndex] = newElement;
    }
  }
  INT_PTR Add(ARG_TYPE newElement) {
    // The temporary is built before push_back can reallocate, so adding an element of this same
    // array works.
    m_data.push_back(TYPE(newElement));
    return GetSize() - 1;
  }
  // Returns the index of the first appended element, which is the old size. Appending the array to
  // itself goes through a copy, as a vector may not insert a range of its own elements.
  INT_PTR Append(const CArray& src) {
    const INT_PTR old = GetSize();
    if (&src == this) {
      std::vector<TYPE> copy(m_data);
      m_data.insert(m_data.end(), copy.begin(), copy.end());
    } else {
      m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return old;
  }
  void Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
  }

  TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }
  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }

  // An index beyond the end first pads the array: InsertAt(4, x) on two elements resizes to 4 and
  // then puts x at 4, giving size 5. An index equal to the size appends.
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0) AfxThrowInvalidArgException();
    TYPE copy(newElement);
    if (nIndex > GetSize()) m_data.resize((size_t)nIndex);
    m_data.insert(m_data.begin() + nIndex, (size_t)nCount, copy);
  }
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (!pNewArray || nStartIndex < 0) AfxThrowInvalidArgException();
    // Copying first also covers the case where pNewArray is this array.
    std::vector<TYPE> copy(pNewArray->m_data);
    if (nStartIndex > GetSize()) m_data.resize((size_t)nStartIndex);
    m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    // Ending exactly at the size is allowed. With five elements, RemoveAt(3, 2) leaves three,
    // while RemoveAt(4, 2) throws because 6 > 5.
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > GetSize()) AfxThrowInvalidArgException();
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
  }

 protected:
  // Tests the sign before converting, so the accessors throw the library's own exception rather
  // than the one from vector::at.
  size_t Checked(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= GetSize()) AfxThrowInvalidArgException();
    return (size_t)nIndex;
  }
  // TYPE cannot be bool: vector<bool> packs its elements and cannot hand out the TYPE& that GetAt
  // returns. BOOL works.
  std::vector<TYPE> m_data;
};

// ---------------------------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 protected:
  // A POSITION is the address of one of these nodes, which is why it survives changes elsewhere in
  // the list and dies with its own node.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  explicit CList(INT_PTR nBlockSize = 10) : m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0) { (void)nBlockSize; }
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
  TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* node = NonEmpty(m_pNodeHead);
    // The value is moved out first because Unlink deletes the node that holds it.
    TYPE value(std::move(node->data));
    Unlink(node);
    return value;
  }
  TYPE RemoveTail() {
    CNode* node = NonEmpty(m_pNodeTail);
    TYPE value(std::move(node->data));
    Unlink(node);
    return value;
  }

  POSITION AddHead(ARG_TYPE newElement) { return InsertNode(NULL, m_pNodeHead, newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertNode(m_pNodeTail, NULL, newElement); }
  void AddHead(CList* pNewList) {
    if (!pNewList) return;
    // Working on a snapshot lets a list be added to itself without running forever. Going
    // backwards keeps the order: adding [1, 2] in front of [3] inserts 2, then 1, giving [1, 2,
    // 3].
    std::vector<TYPE> items = pNewList->Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) AddHead(*it);
  }
  void AddTail(CList* pNewList) {
    if (!pNewList) return;
    // Items() is a snapshot here too, so the loop ends even when pNewList is this list.
    for (const TYPE& item : pNewList->Items()) AddTail(item);
  }
  void RemoveAll() {
    CNode* node = m_pNodeHead;
    while (node) {
      // The link is read before the node is deleted.
      CNode* next = node->pNext;
      delete node;
      node = next;
    }
    m_pNodeHead = m_pNodeTail = NULL;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
  POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }
  // Returns the element at rPosition and steps on, leaving NULL after the tail. Because the step
  // is already taken, a caller may remove the element just returned, using a saved copy of the old
  // position. A NULL position throws.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* node = Node(rPosition);
    rPosition = (POSITION)node->pNext;
    return node->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* node = Node(rPosition);
    rPosition = (POSITION)node->pNext;
    return node->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* node = Node(rPosition);
    rPosition = (POSITION)node->pPrev;
    return node->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* node = Node(rPosition);
    rPosition = (POSITION)node->pPrev;
    return node->data;
  }
  TYPE& GetAt(POSITION position) { return Node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
  void RemoveAt(POSITION position) { Unlink(Node(position)); }
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    // With no position the element goes to the front; InsertAfter puts it at the back instead.
    if (!position) return AddHead(newElement);
    CNode* node = Node(position);
    return InsertNode(node->pPrev, node, newElement);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddTail(newElement);
    CNode* node = Node(position);
    return InsertNode(node, node->pNext, newElement);
  }

  // The first element equal to searchValue after startAfter (from the head when NULL).
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const {
    // The search starts behind startAfter, so passing the last result back in finds the next
    // match. When startAfter is the tail the result is NULL.
    CNode* node = startAfter ? Node(startAfter)->pNext : m_pNodeHead;
    for (; node; node = node->pNext) {
      if (CompareElements(&node->data, &searchValue)) return (POSITION)node;
    }
    return NULL;
  }
  // Walks from the head, so the cost grows with nIndex. An index out of range gives NULL rather
  // than an exception.
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return NULL;
    CNode* node = m_pNodeHead;
    while (nIndex--) node = node->pNext;
    return (POSITION)node;
  }

 protected:
  CNode* m_pNodeHead;
  CNode* m_pNodeTail;
  INT_PTR m_nCount;

 private:
  // Refuses NULL and the map iteration marker, but cannot tell whether the node belongs to this
  // list or still exists.
  static CNode* Node(POSITION pos) {
    if (!pos || pos == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    return (CNode*)pos;
  }
  static CNode* NonEmpty(CNode* node) {
    if (!node) AfxThrowInvalidArgException();
    return node;
  }
  // A NULL prev means the node becomes the head, a NULL next that it becomes the tail; in an empty
  // list both hold. The node is built before a link changes, so a throwing copy leaves the list as
  // it was.
  POSITION InsertNode(CNode* prev, CNode* next, ARG_TYPE value) {
    CNode* node = new CNode{next, prev, TYPE(value)};
    if (prev) prev->pNext = node;
    else m_pNodeHead = node;
    if (next) next->pPrev = node;
    else m_pNodeTail = node;
    ++m_nCount;
    return (POSITION)node;
  }
  // Closes the gap from both sides, moving head or tail when the node was at an end, and then
  // deletes it. Positions of the other nodes stay valid.
  void Unlink(CNode* node) {
    if (node->pPrev) node->pPrev->pNext = node->pNext;
    else m_pNodeHead = node->pNext;
    if (node->pNext) node->pNext->pPrev = node->pPrev;
    else m_pNodeTail = node->pPrev;
    --m_nCount;
    delete node;
  }
  std::vector<TYPE> Items() const {
    std::vector<TYPE> items;
    for (CNode* n = m_pNodeHead; n; n = n->pNext) items.push_back(n->data);
    return items;
  }
};

// ---------------------------------------------------------------------------------------------

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 protected:
  struct CAssoc {
    CAssoc* pNext;
    // Kept so that Rehash and GetNextAssoc can find the bucket without hashing the key again.
    UINT nHashValue;
    KEY key;
    VALUE value;
  };

 public:
  // There is at least one bucket at all times, since InitHashTable ignores a size of 0; the modulo
  // in Find depends on that.
  explicit CMap(INT_PTR nBlockSize = 10) : m_buckets(17, NULL), m_nCount(0) { (void)nBlockSize; }
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // A miss leaves rValue untouched and adds nothing, unlike operator[].
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    CAssoc* assoc = Find(key);
    if (!assoc) return FALSE;
    rValue = assoc->value;
    return TRUE;
  }
  // The value for the key, added (value-initialised) when the key is new.
  VALUE& operator[](ARG_KEY key) {
    CAssoc* assoc = Find(key);
    if (!assoc) assoc = Add(key);
    return assoc->value;
  }
  // The entry is first created with a default value and then assigned, so VALUE needs both a
  // default constructor and assignment.
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key) {
    const UINT hash = HashKey<ARG_KEY>(key);
    // link points at whatever pointer leads to the current node, the bucket slot or the previous
    // pNext, so the first node of a chain needs no special case.
    CAssoc** link = &m_buckets[hash % m_buckets.size()];
    for (CAssoc* a = *link; a; link = &a->pNext, a = a->pNext) {
      if (CompareElements(&a->key, &key)) {
        *link = a->pNext;
        delete a;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    // head is a reference, so the bucket slot itself is NULL once its chain is gone. The bucket
    // count stays as it is.
    for (CAssoc*& head : m_buckets) {
      while (head) {
        CAssoc* next = head->pNext;
        delete head;
        head = next;
      }
    }
    m_nCount = 0;
  }

  // Returns a marker rather than a node; GetNextAssoc turns it into the first occupied bucket's
  // head.
  POSITION GetStartPosition() const { return m_nCount ? BEFORE_START_POSITION : NULL; }
  // rNextPosition has already moved on at return, so the entry just read may be removed. Adding
  // entries during the walk may rehash and change the order.
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    CAssoc* assoc = rNextPosition == BEFORE_START_POSITION ? FirstFrom(0) : (CAssoc*)rNextPosition;
    if (!assoc) AfxThrowInvalidArgException();
    rKey = assoc->key;
    rValue = assoc->value;
    // At the end of a chain the search resumes in the following bucket: hash 40 with 17 buckets
    // sits in 6, so it looks from 7 on.
    CAssoc* next = assoc->pNext ? assoc->pNext : FirstFrom(assoc->nHashValue % m_buckets.size() + 1);
    rNextPosition = (POSITION)next;
  }

  UINT GetHashTableSize() const { return (UINT)m_buckets.size(); }
  // Only before the first element goes in, as the table is not rehashed here.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
    (void)bAllocNow;
    if (m_nCount == 0 && hashSize > 0) m_buckets.assign(hashSize, NULL);
  }

 protected:
  std::vector<CAssoc*> m_buckets;
  INT_PTR m_nCount;

 private:
  CAssoc* Find(ARG_KEY key) const {
    const UINT hash = HashKey<ARG_KEY>(key);
    for (CAssoc* a = m_buckets[hash % m_buckets.size()]; a; a = a->pNext) {
      if (CompareElements(&a->key, &key)) return a;
    }
    return NULL;
  }
  CAssoc* Add(ARG_KEY key) {
    // The table grows at an average of two entries per bucket: with 17 buckets the 35th entry
    // triggers growth to 69. This must precede taking the slot reference below, because Rehash
    // replaces the vector.
    if ((size_t)m_nCount >= m_buckets.size() * 2) Rehash(m_buckets.size() * 4 + 1);
    const UINT hash = HashKey<ARG_KEY>(key);
    CAssoc*& head = m_buckets[hash % m_buckets.size()];
    head = new CAssoc{head, hash, KEY(key), VALUE()};
    ++m_nCount;
    return head;
  }
  // Relinks the existing nodes into the new table instead of copying them, so references handed
  // out by operator[] stay valid. The iteration order changes.
  void Rehash(size_t size) {
    std::vector<CAssoc*> buckets(size, NULL);
    for (CAssoc* head : m_buckets) {
      while (head) {
        CAssoc* next = head->pNext;
        CAssoc*& slot = buckets[head->nHashValue % size];
        head->pNext = slot;
        slot = head;
        head = next;
      }
    }
    m_buckets.swap(buckets);
  }
  CAssoc* FirstFrom(size_t bucket) const {
    // A start equal to the bucket count is allowed and gives NULL, which ends an iteration.
    for (; bucket < m_buckets.size(); ++bucket) {
      if (m_buckets[bucket]) return m_buckets[bucket];
    }
    return NULL;
  }
};

// ---------------------------------------------------------------------------------------------
// Typed views over collections of pointers.

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  // The casts are unchecked and add no data. The reference versions view the stored pointer itself
  // as a TYPE, so TYPE must be a pointer type with the same representation.
  TYPE GetAt(INT_PTR nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
  TYPE& ElementAt(INT_PTR nIndex) { return (TYPE&)BASE_CLASS::ElementAt(nIndex); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) { BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
  TYPE& operator[](INT_PTR nIndex) { return (TYPE&)BASE_CLASS::operator[](nIndex); }
  TYPE operator[](INT_PTR nIndex) const { return (TYPE)BASE_CLASS::operator[](nIndex); }
};

// The same view for lists: storage, positions and exceptions on an empty list are those of
// BASE_CLASS, with the pointer cast on the way out.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  TYPE& GetHead() { return (TYPE&)BASE_CLASS::GetHead(); }
  TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
  TYPE& GetTail() { return (TYPE&)BASE_CLASS::GetTail(); }
  TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
  TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
  TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
  TYPE& GetNext(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetNext(rPosition); }
  TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
  TYPE& GetPrev(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetPrev(rPosition); }
  TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
  TYPE& GetAt(POSITION position) { return (TYPE&)BASE_CLASS::GetAt(position); }
  TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
};

// The base must declare BASE_KEY, BASE_ARG_KEY and BASE_VALUE, which CMap above does not.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
 public:
  BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const {
    // The base fills a variable of its own value type, and rValue is written after a hit, so a
    // miss leaves it alone.
    typename BASE_CLASS::BASE_VALUE value = NULL;
    if (!BASE_CLASS::Lookup(key, value)) return FALSE;
    rValue = (VALUE)value;
    return TRUE;
  }
  VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key) { return (VALUE&)BASE_CLASS::operator[](key); }
  void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    typename BASE_CLASS::BASE_KEY key;
    typename BASE_CLASS::BASE_VALUE value;
    BASE_CLASS::GetNextAssoc(rPosition, key, value);
    rKey = (KEY)key;
    rValue = (VALUE)value;
  }
};

#include "afxcoll.h"
