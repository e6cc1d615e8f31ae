# Runs the content commands of stretcher-run as a designer would: on the default content,
# and on a broken copy of it. Usage:
#   cmake -DAPP=<stretcher-run> -DSOURCE=<checkout> -DWORK=<scratch folder> -P CommandsTest.cmake

function(run)
  execute_process(COMMAND ${APP} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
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

# The default content is clean.
run(--content ${SOURCE}/content check)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "check of the default content exited ${status}:\n${out}${err}")
endif()
expect_in("${out}" "no problems")

# The schema is JSON that names the level controller's fields.
run(--content ${SOURCE}/content schema)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "schema exited ${status}:\n${err}")
endif()
string(JSON seed GET "${out}" "$defs" "Runway" "properties" "seed" "type")
if(NOT seed STREQUAL "integer")
  message(FATAL_ERROR "the schema's Runway.seed is \"${seed}\"")
endif()

# A broken copy: every fault is listed, and the game refuses to start on it.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/content/ DESTINATION ${WORK})
file(READ ${WORK}/levels.json levels)
# One lane misspelt: the first (the levels place many, more than the check lists).
string(FIND "${levels}" "\"postion\": \"Center\"" at)
string(SUBSTRING "${levels}" 0 ${at} head)
math(EXPR after "${at} + 19")
string(SUBSTRING "${levels}" ${after} -1 tail)
set(levels "${head}\"postion\": \"Midle\"${tail}")
string(REPLACE "\"loopLevel\": true" "\"loopLevl\": true" levels "${levels}")
file(WRITE ${WORK}/levels.json "${levels}")
file(READ ${WORK}/scene.json scene)
string(REPLACE "\"MapManager\"" "\"MapManagr\"" scene "${scene}")
file(WRITE ${WORK}/scene.json "${scene}")

# Components that check their own fields as they wake report through the check too.
file(READ ${WORK}/pieces.json pieces)
string(REGEX REPLACE "\"type\": \"BoxCollider\"\n" "\"type\": \"BoxCollider\", \"fields\": {\"size\": [-1, 1, 1]}\n"
       pieces "${pieces}")
file(WRITE ${WORK}/pieces.json "${pieces}")

run(--content ${WORK} check)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "check of a broken copy exited ${status}, not 1:\n${out}${err}")
endif()
expect_in("${out}" "levels.json:")
expect_in("${out}" ".setting.simple.postion: unknown value \"Midle\" (expected one of Random, Left, Right, Center)")
expect_in("${out}" "Level.LevelController.loopLevl: unknown field \"loopLevl\" (did you mean \"loopLevel\"?)")
expect_in("${out}" "Game.components[0]: unknown component type \"MapManagr\" (did you mean \"MapManager\"?)")
expect_in("${out}" ".BoxCollider.size: when it wakes: BoxCollider on \"Cube\": field \"size\"")

run(--content ${WORK} --prefs ${WORK}/prefs.json autoplay --seconds 1)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "autoplay on a broken copy exited ${status}, not 2:\n${out}${err}")
endif()
expect_in("${err}" "unknown value \"Midle\"")
