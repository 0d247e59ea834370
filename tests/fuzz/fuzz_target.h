// The one entry every fuzz target defines. libFuzzer calls it with each input;
// replay_main.cpp calls it with the stored inputs, so that the normal test
// suite replays the seeds and every crasher found without libFuzzer.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
