# The window commands as a designer and a player run them, without a display: a preview
# and the showcase into PNGs, play falling back to the headless game, the version line and bad flags.
# Usage: cmake -DAPP=<stretcher-run> -DSOURCE=<checkout> -DWORK=<scratch folder> -P AppCommands.cmake

function(run)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          --unset=SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ${APP} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_in text part)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected to find\n  ${part}\nin\n${text}")
  endif()
endfunction()

# The width and height a PNG's header gives.
function(png_size file out)
  file(READ ${file} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 8 w)
  string(SUBSTRING "${header}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out} "${w}x${h}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# A preview draws offscreen, with no display, at the size asked for.
run(--content ${SOURCE}/content preview 3 --out ${WORK}/level3.png --size 360x640)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "preview exited ${status}:\n${out}${err}")
endif()
png_size(${WORK}/level3.png size)
if(NOT size STREQUAL "360x640")
  message(FATAL_ERROR "the preview is ${size}, not 360x640")
endif()

run(--content ${SOURCE}/content preview 99 --out ${WORK}/none.png)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "a preview of a level that does not exist exited ${status}")
endif()
expect_in("${err}" "there is no level 99; the content has 10 (0 to 9)")

# The characters' showcase draws offscreen too, a picture at each time asked for.
run(--content ${SOURCE}/content showcase --out ${WORK}/early.png --at 0.5 --out ${WORK}/later.png --at 3
    --size 320x180)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "showcase exited ${status}:\n${out}${err}")
endif()
expect_in("${out}" "saved ${WORK}/later.png at 3.00 s")
png_size(${WORK}/early.png size)
if(NOT size STREQUAL "320x180")
  message(FATAL_ERROR "the showcase's picture is ${size}, not 320x180")
endif()
run(showcase --out a.png --out b.png --at 1)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "showcase with two pictures and one time exited ${status}, not 2")
endif()
expect_in("${err}" "every --out FILE needs an --at SECONDS, or none has one")

# Without a display, play says so and plays headless for --max-seconds of game time.
run(--content ${SOURCE}/content --prefs ${WORK}/prefs.json play --max-seconds 2)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "play without a display exited ${status}:\n${out}${err}")
endif()
expect_in("${err}" "there is no display")
expect_in("${err}" "playing headless instead (autoplay)")
expect_in("${out}" "{\"level\":0,\"name\":\"Warm-up\"")

run(--version)
if(NOT status EQUAL 0 OR NOT out MATCHES "^stretcher-run [0-9]+\\.[0-9]+\\.[0-9]+ \\(commit [0-9a-z-]+\\)\n$")
  message(FATAL_ERROR "--version exited ${status} and printed \"${out}\"")
endif()

# Bad flags are refused with one line that says why, and status 2. Each case is the
# arguments, "=>", and the line's telling part.
set(cases
  "play --window 12 => --window: \"12\" is not a size: write WIDTHxHEIGHT, each from 1 to 8192"
  "play --window 0x100 => --window: \"0x100\" is too large or too small"
  "play --window 16384x16384 => is too large or too small: write WIDTHxHEIGHT, each from 1 to 8192"
  "preview 0 --size 8193x100 => --size: \"8193x100\" is too large or too small"
  "play --screenshot a.png => every --screenshot FILE needs an --at SECONDS"
  "play --screenshot a.png --at nan => --at: expected a number of seconds from 0 to 1000000, got nan"
  "play --screenshot a.png --at -1 => --at: expected a number of seconds from 0 to 1000000, got -1"
  "play --max-seconds inf => --max-seconds: expected a number of seconds above 0 and at most 1000000, got inf"
  "play --quality ultra => --quality: ultra not in {auto,high,low}"
  "showcase --out a.png --at 1000000 => --at: expected a number of seconds from 0 to 600, got 1000000"
  "autoplay --level -1 => --level: expected a whole number from 0 to 1000000, got -1"
  "autoplay --level 0x10 => --level: expected a whole number from 0 to 1000000, got 0x10"
  "autoplay --levels 0 => --levels: expected a whole number from 1 to 1000000, got 0"
  "dump-level 1e3 => N: expected a whole number from 0 to 1000000, got 1e3"
  "dump-level 010 => there is no level 10"
  "autoplay --careless=2 => --careless takes no value, got --careless=2"
  "--prefs= autoplay => --prefs needs a value"
  "--content= check => --content needs a value")
foreach(case ${cases})
  string(FIND "${case}" " => " arrow)
  string(SUBSTRING "${case}" 0 ${arrow} arguments)
  math(EXPR from "${arrow} + 4")
  string(SUBSTRING "${case}" ${from} -1 expected)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  run(${arguments})
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines count)
  if(NOT status EQUAL 2 OR NOT count EQUAL 1 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${case}: exited ${status} with ${count} lines on stderr, expected 2 and one:\n${out}${err}")
  endif()
  expect_in("${err}" "${expected}")
endforeach()
