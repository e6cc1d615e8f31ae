#pragma once

namespace engine {

// How a distance beyond either end of an open path is read.
//   Loop     wraps the distance modulo the path's length (the end reads as the start);
//   Reverse  runs back and forth: length + x reads as length − x;
//   Stop     clamps the distance to [0, length].
enum class EndOfPathInstruction { Loop, Reverse, Stop };

}  // namespace engine
