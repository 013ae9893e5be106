// CArray, CList, CMap and the ready-made collections; CCriticalSection, CEvent, CMutex and
// CSingleLock across threads.
#include <afxcoll.h>
#include <afxmt.h>
#include <afxtempl.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the collection classes on one thread and then the lock classes across threads. Items
// copies an array into a vector, so that a whole array can be compared in one expectation. The
// thread functions receive a pointer to a struct on the test's stack. The test waits for the
// threads to end before it reads the results, which keeps the struct alive for them and the read
// free of races.
template <class A>
std::vector<int> Items(const A& a) {
  std::vector<int> v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
  return v;
}

TEST(CArray, EditsKeepOrderAndBounds) {
  CArray<int, int> a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Add(1), 0);
  EXPECT_EQ(a.Add(3), 1);
  a.InsertAt(1, 2);
  // Here the arguments are index, value and count, so two zeros go in front of 1, 2, 3.
  a.InsertAt(0, 0, 2);
  EXPECT_EQ(Items(a), (std::vector<int>{0, 0, 1, 2, 3}));
  a.RemoveAt(0, 2);
  EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.GetUpperBound(), 2);
  // Index 5 in an array of three gives size 6, and the skipped slots 3 and 4 must read as zero.
  a.SetAtGrow(5, a[0]);  // an element of the array itself, while it grows
  EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3, 0, 0, 1}));
  // Source and target are one array, so the count to copy has to be the six from before the
  // growth: 6 + 6 = 12.
  a.Append(a);
  EXPECT_EQ(a.GetSize(), 12);
  a.SetSize(2);
  EXPECT_EQ(Items(a), (std::vector<int>{1, 2}));
  // Slot 2 held a 3 before the array shrank to two. Growing again must give zeros and not bring
  // that old value back.
  a.SetSize(4);
  EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 0, 0}));
  CArray<int, int> b;
  b.Copy(a);
  // This overload takes a pointer to an array and inserts all of it: 1, then 1, 2, 0, 0 from a,
  // then the remaining 2, 0, 0 of b.
  b.InsertAt(1, &a);
  EXPECT_EQ(Items(b), (std::vector<int>{1, 1, 2, 0, 0, 2, 0, 0}));
}

TEST(CArray, OutOfRangeThrowsInsteadOfCorrupting) {
  CArray<int, int> a;
  a.Add(7);
  const struct {
    const char* name;
    void (*op)(CArray<int, int>&);
  } cases[] = {
      {"GetAt past the end", [](CArray<int, int>& x) { (void)x.GetAt(1); }},
      {"negative index", [](CArray<int, int>& x) { (void)x[-1]; }},
      {"RemoveAt past the end", [](CArray<int, int>& x) { x.RemoveAt(0, 2); }},
      {"negative size", [](CArray<int, int>& x) { x.SetSize(-1); }},
  };
  // The cases share one array, so an operation that changed it before throwing would also upset
  // the cases after it. RemoveAt(0, 2) starts at a valid index but runs past the single element,
  // so the whole range must be checked before anything is removed.
  for (const auto& c : cases) {
    bool thrown = false;
    try {
      c.op(a);
    } catch (CException* e) {
      thrown = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
      // MFC throws exceptions by pointer, and the handler that ends them frees them with Delete,
      // not with the delete operator.
      e->Delete();
    }
    EXPECT_TRUE(thrown) << c.name;
    EXPECT_EQ(Items(a), (std::vector<int>{7})) << c.name;
  }
}

TEST(CStringArray, HoldsCopiesOfTheTexts) {
  CStringArray names;
  char buf[16] = "驱动";
  names.Add(buf);
  // Overwriting the buffer after Add would show up in names[0] if the array had kept the pointer.
  buf[0] = 'x';
  names.Add(CString("誠"));
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_STREQ(names[0], "驱动");
  EXPECT_STREQ(names.GetAt(1), "誠");
  names.RemoveAll();
  EXPECT_EQ(names.GetCount(), 0);
}

TEST(CList, PositionsStayValidAcrossEdits) {
  CList<int, int> l;
  POSITION two = l.AddTail(2);
  l.AddHead(1);
  l.AddTail(4);
  l.InsertAfter(two, 3);
  l.InsertBefore(l.GetHeadPosition(), 0);
  std::vector<int> seen;
  // GetNext returns the element at p and then moves p on. After the tail p is null, which ends the
  // loop.
  for (POSITION p = l.GetHeadPosition(); p;) seen.push_back(l.GetNext(p));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(l.GetAt(two), 2);

  // Removing while walking: take the position before stepping on.
  for (POSITION p = l.GetHeadPosition(); p;) {
    POSITION cur = p;
    // GetNext has already moved p off this node when RemoveAt frees it. The odd values 1 and 3 go,
    // which leaves 0, 2, 4.
    if (l.GetNext(p) % 2) l.RemoveAt(cur);
  }
  seen.clear();
  for (POSITION p = l.GetTailPosition(); p;) seen.push_back(l.GetPrev(p));
  EXPECT_EQ(seen, (std::vector<int>{4, 2, 0}));
  EXPECT_EQ(l.GetCount(), 3);
  EXPECT_EQ(l.GetAt(l.FindIndex(1)), 2);
  EXPECT_EQ(l.FindIndex(3), nullptr);
  EXPECT_EQ(l.Find(4), l.GetTailPosition());
  // The search starts after the given position, so the 0 in the head itself is not found.
  EXPECT_EQ(l.Find(0, l.GetHeadPosition()), nullptr);
  EXPECT_EQ(l.RemoveHead(), 0);
  EXPECT_EQ(l.RemoveTail(), 4);
  EXPECT_EQ(l.GetHead(), 2);
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  bool thrown = false;
  try {
    l.RemoveHead();
  } catch (CException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown) << "removing from an empty list";
}

TEST(CList, ListsOfPointersAndStrings) {
  int a = 1, b = 2;
  CPtrList ptrs;
  ptrs.AddTail(&a);
  ptrs.AddTail(&b);
  EXPECT_EQ(ptrs.Find(&b), ptrs.GetTailPosition());
  CTypedPtrList<CPtrList, int*> typed;
  typed.AddTail(&b);
  EXPECT_EQ(*typed.GetHead(), 2);

  CStringList texts;
  texts.AddTail("一");
  texts.AddTail(CString("二"));
  char key[8] = "二";
  EXPECT_EQ(texts.Find(key), texts.GetTailPosition()) << "compares by text, not by pointer";
}

TEST(CMap, LookupSetRemoveAndIterate) {
  CMap<int, int, CString, LPCTSTR> m;
  for (int i = 0; i < 1000; ++i) {
    CString v;
    v.Format("v%d", i);
    // The keys are the multiples of 7 from 0 to 6993, so the lookup of 1 below must miss.
    m.SetAt(i * 7, v);
  }
  EXPECT_EQ(m.GetCount(), 1000);
  CString v;
  ASSERT_TRUE(m.Lookup(7 * 500, v));
  EXPECT_STREQ(v, "v500");
  EXPECT_FALSE(m.Lookup(1, v));
  EXPECT_STREQ(v, "v500") << "a failed lookup leaves the value alone";
  // Key 7 exists already, so operator[] replaces its value and the count stays at 1000.
  m[7] = "seven";
  EXPECT_EQ(m.GetCount(), 1000);
  EXPECT_TRUE(m.RemoveKey(0));
  EXPECT_FALSE(m.RemoveKey(0));

  std::set<int> keys;
  POSITION pos = m.GetStartPosition();
  // GetNextAssoc hands out a pair and advances pos, which becomes null with the last one. The
  // order of a hash map is not fixed, so a set collects the keys: 1000 less the removed key 0 is
  // 999.
  while (pos) {
    int k;
    CString value;
    m.GetNextAssoc(pos, k, value);
    EXPECT_TRUE(keys.insert(k).second) << "key visited twice: " << k;
    if (k == 7) {
      EXPECT_STREQ(value, "seven");
    }
  }
  EXPECT_EQ(keys.size(), 999u);
  m.RemoveAll();
  EXPECT_EQ(m.GetStartPosition(), nullptr);
}

TEST(CMap, StringKeysCompareByText) {
  CMap<CString, LPCTSTR, int, int> m;
  m["驱动"] = 1;
  m.SetAt(CString("誠\\"), 2);
  // The key sits at another address than the literal, so both the hash and the comparison must use
  // the characters.
  char key[16] = "驱动";
  int v = 0;
  EXPECT_TRUE(m.Lookup(key, v));
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(m.Lookup("誠\\", v));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(m.Lookup("驱", v));

  CMapStringToPtr ptrs;
  int x = 5;
  ptrs.SetAt("x", &x);
  void* p = NULL;
  ASSERT_TRUE(ptrs.Lookup("x", p));
  EXPECT_EQ(p, &x);
  CTypedPtrMap<CMapStringToPtr, CString, int*> typed;
  typed.SetAt("y", &x);
  int* q = NULL;
  EXPECT_TRUE(typed.Lookup("y", q));
  EXPECT_EQ(q, &x);
  CMapStringToString names;
  names["a"] = "b";
  CString s;
  EXPECT_TRUE(names.Lookup("a", s));
  EXPECT_STREQ(s, "b");
}

// --- synchronisation ---

struct Counter {
  CCriticalSection lock;
  int value = 0;
};

DWORD WINAPI AddMany(void* arg) {
  Counter* c = static_cast<Counter*>(arg);
  for (int i = 0; i < 20000; ++i) {
    // The lock is taken anew on each pass and released by the destructor at the end of the loop
    // body, so the threads can alternate.
    CSingleLock hold(&c->lock, TRUE);
    int v = c->value;
    // Yielding between the read and the write invites another thread in. Without the lock it could
    // read the same value, and one of the two additions would be lost.
    if (i % 1000 == 0) Sleep(0);
    c->value = v + 1;
  }
  return 0;
}

struct TryLockArg {
  CCriticalSection* cs;
  BOOL got;
};

DWORD WINAPI TryLock(void* p) {
  TryLockArg* a = static_cast<TryLockArg*>(p);
  a->got = a->cs->Lock(0);
  if (a->got) a->cs->Unlock();
  return 0;
}

struct MutexArg {
  CMutex* m;
  BOOL* got;
};

DWORD WINAPI WaitForMutex(void* p) {
  MutexArg* a = static_cast<MutexArg*>(p);
  // The constructor does not take the mutex. The Lock after it gives up after 50 ms, so the thread
  // ends even while the mutex stays held.
  CSingleLock l(a->m);
  *a->got = l.Lock(50);
  return 0;
}

TEST(CSingleLock, CriticalSectionSerialisesThreads) {
  Counter c;
  HANDLE threads[4];
  for (HANDLE& t : threads) t = CreateThread(NULL, 0, AddMany, &c, 0, NULL);
  WaitForMultipleObjects(4, threads, TRUE, INFINITE);
  for (HANDLE t : threads) CloseHandle(t);
  // Four threads times 20000 additions; a lower number means that updates were lost.
  EXPECT_EQ(c.value, 80000);
}

TEST(CSingleLock, LockUnlockAndScopes) {
  CCriticalSection cs;
  {
    CSingleLock lock(&cs);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(lock.Lock());
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_TRUE(lock.Lock()) << "a second Lock of the same CSingleLock does not nest";
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked());
    // Left locked on purpose, so that the destructor has to do the release.
    lock.Lock();
  }
  // The scope ended with the section released: another thread can take it at once.
  TryLockArg arg = {&cs, FALSE};
  // A thread can enter a critical section it already owns, so only a second thread can show that
  // it was released.
  HANDLE t = CreateThread(NULL, 0, TryLock, &arg, 0, NULL);
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
  EXPECT_TRUE(arg.got);
}

TEST(CSingleLock, EventAndMutexTimeOuts) {
  // The arguments mean not signalled at first and manual reset, so the first wait times out and a
  // successful wait does not clear the event.
  CEvent manual(FALSE, TRUE);
  {
    CSingleLock wait(&manual);
    EXPECT_FALSE(wait.Lock(10));
    manual.SetEvent();
    EXPECT_TRUE(wait.Lock(10));
  }
  CSingleLock again(&manual);
  EXPECT_TRUE(again.Lock(0)) << "a manual-reset event stays set";
  manual.ResetEvent();
  CSingleLock reset(&manual);
  EXPECT_FALSE(reset.Lock(0));

  // TRUE makes this thread the owner from the start. The attempt needs another thread, because an
  // owner can take its mutex again.
  CMutex mutex(TRUE);
  // Starts as TRUE so that the final check passes only if the thread really wrote FALSE.
  BOOL otherGot = TRUE;
  MutexArg arg = {&mutex, &otherGot};
  HANDLE t = CreateThread(NULL, 0, WaitForMutex, &arg, 0, NULL);
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
  EXPECT_FALSE(otherGot) << "the mutex is held by this thread";
  mutex.Unlock();
}

}  // namespace
