#pragma once

/// Test hook, for the tests of the last-resort error reporting only: when the environment variable
/// LUMARIX_TEST_FAULT is set, fails on purpose in the way it names, so that a test sees what a user would
/// see after a failure that no real run can be made to produce:
///   access-violation  writes to a page that may not be touched
///   stack-overflow    calls itself until the stack is gone
///   exception         throws a std::logic_error, which is not the program's own Error
///   out-of-memory     throws std::bad_alloc, as a failed allocation does
/// Does nothing when the variable is not set or names none of these. The programs call it once a run has
/// ended, while status lines may still wait in a buffer.
///
/// It stays in the shipped programs on purpose: the tests run the very executables users get, so that the
/// last-resort reporting is seen working in them and not in a build of its own. It can only end a run that
/// is already over in one of the ways the program reports, touches no file, and is off unless a person or
/// a program that can set this process's environment asks for it.
void RaiseTestFault();
