#pragma once
// Work that nobody waits for, done on a thread of its own beside work that someone does wait for.

/// Lowers the calling thread's priority, so that on a busy processor the threads the user waits for go
/// first and this one takes what time they leave.
void RunInTheBackground();
