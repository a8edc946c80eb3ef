// A network namespace of the test's own, where the machine allows one: only
// a loopback interface, brought up, so that broadcasts to 127.255.255.255
// and port 2006 are the test's alone. Call it first in a test, while the
// process has one thread (CTest runs each test in a process of its own).
// False where the system refuses: the test then runs on the machine's
// loopback, under the CTest resource lock that its name takes.
#pragma once

bool EnterOwnNetworkNamespace();
