// A list of calls in the order they were made. The test doubles of the sound, the
// story interpreter's services and the other fakes record into it, so a test can
// check which services a piece of code called and in what order.
#pragma once
#include <string>
#include <vector>

std::vector<std::string>& CallTrace();
void CallTrace_Reset();
