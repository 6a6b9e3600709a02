/*
 * Runs the handle owner against real events, a pipe and a failed file open, and asks the system
 * whether each handle number is still open. Since the system may give a closed number out again,
 * no new handle is made between a close and the check that follows it.
 */
#include "unique_handle.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// True while the handle is open in this process.
bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

TEST(UniqueHandle, ClosesItsHandleOnceWhereverItEnds) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  {
    KernelHandle owner(event);
    EXPECT_TRUE(owner);
    KernelHandle moved(std::move(owner));  // the new owner closes it, the old one does not
    EXPECT_FALSE(owner);
    EXPECT_EQ(moved.get(), event);
    EXPECT_TRUE(IsOpen(event));
  }
  EXPECT_FALSE(IsOpen(event));

  HANDLE first = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE second = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  KernelHandle owner(first);
  owner.Reset(second);
  EXPECT_FALSE(IsOpen(first));
  EXPECT_TRUE(IsOpen(second));
  // Release leaves the owner empty, so the Reset below has nothing to close and the event stays
  // open until the test closes it itself.
  HANDLE given_up = owner.Release();
  EXPECT_FALSE(owner);
  owner.Reset();
  EXPECT_TRUE(IsOpen(given_up));
  CloseHandle(given_up);
}

TEST(UniqueHandle, PutClosesTheOldHandleAndTakesTheOneTheSystemStores) {
  KernelHandle read_end(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  HANDLE old = read_end.get();
  KernelHandle write_end;
  HANDLE* read_slot = read_end.Put();
  EXPECT_FALSE(IsOpen(old));  // asked before the pipe is made, which may reuse the number
  ASSERT_TRUE(CreatePipe(read_slot, write_end.Put(), nullptr, 0));
  EXPECT_TRUE(IsOpen(read_end.get()));
  EXPECT_TRUE(IsOpen(write_end.get()));
}

TEST(UniqueHandle, AFileThatDidNotOpenIsEmpty) {
  // A failed CreateFileA returns INVALID_HANDLE_VALUE, not null; FileHandle counts that value as
  // empty, so its destructor closes nothing.
  FileHandle file(CreateFileA("Z:\\no such folder\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_EQ(file.get(), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(file);
  EXPECT_EQ(FileHandle().get(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(KernelHandle().get(), nullptr);
}

}  // namespace
