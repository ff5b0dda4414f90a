# The layers of Eggline and the folders each one may include: the one place
# that says which way an include may point.
#
# One entry per layer, low to high: "name|folder|may include". A layer may
# include its own folder and the layers it lists, each of which must be
# declared on an earlier line, so the graph cannot have a cycle. Every layer
# with sources becomes the library eggline_<name> (eggline_sdl for the SDL
# back-ends); its include roots hold only its own folder and the ones it may
# include, so an include the other way does not compile. A folder that does
# not exist yet, or holds no source, is skipped; dropping files into it is
# enough once it is listed here.
#
# Include paths are relative to the repository root, with "src/" left out:
# "engine/node.h", "core/event_mgr.h", "screens/ui_kit.h".
# "sdk_api" is the platform SDK's interface alone (a file, not a folder): the
# platform bridge sees that header and nothing else of sdk/.
# "engine" is the engine and its widgets (engine/ui); engine/sdl is the layer
# "sdl" of its own.
# This file is also read by cmake/check_layers.cmake (the "layers" test), so
# it holds data and functions only.
set(EGGLINE_LAYERS
  "engine|engine|"
  "sdl|engine/sdl|engine"
  "sdk_api|sdk/platform_sdk.h|"
  "sdk|sdk|engine sdk_api"
  "core|src/core|engine"
  "i18n|src/i18n|engine core"
  "audio|src/audio|engine core"
  "analytics|src/analytics|engine core"
  "fx|src/fx|engine core audio i18n"
  "dialogs|src/dialogs|engine core fx audio i18n"
  "platform|src/platform|engine core i18n analytics dialogs sdk_api"
  "economy|src/economy|engine core i18n audio analytics fx dialogs platform"
  "celebration|src/celebration|engine core i18n audio analytics fx dialogs platform economy"
  "features|src/features|engine core i18n audio analytics fx dialogs platform economy celebration"
  "slot|src/slot|engine core i18n audio analytics fx dialogs platform economy celebration features"
  "cashout|src/cashout|engine core i18n audio analytics fx dialogs platform economy celebration"
  "tutorial|src/tutorial|engine core i18n audio analytics fx dialogs platform economy celebration features slot cashout"
  "screens|screens|engine core i18n audio analytics fx dialogs platform economy celebration features slot cashout tutorial sdk sdk_api"
)

# Reads the table into EGGLINE_LAYER_NAMES and, per layer,
# EGGLINE_LAYER_<name>_FOLDER, _INCLUDE (its include path) and _DEPS.
# Fails on a layer that lists one not declared before it.
function(eggline_read_layers)
  set(names "")
  foreach(entry IN LISTS EGGLINE_LAYERS)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 folder)
    list(LENGTH parts n)
    set(deps "")
    if(n GREATER 2)
      list(GET parts 2 depText)
      separate_arguments(deps UNIX_COMMAND "${depText}")
    endif()
    foreach(d IN LISTS deps)
      if(NOT d IN_LIST names)
        message(FATAL_ERROR "layers: '${name}' may include '${d}', which is not declared below it")
      endif()
    endforeach()
    string(REGEX REPLACE "^src/" "" inc "${folder}")
    list(APPEND names ${name})
    set(EGGLINE_LAYER_${name}_FOLDER "${folder}" PARENT_SCOPE)
    set(EGGLINE_LAYER_${name}_INCLUDE "${inc}" PARENT_SCOPE)
    set(EGGLINE_LAYER_${name}_DEPS "${deps}" PARENT_SCOPE)
  endforeach()
  set(EGGLINE_LAYER_NAMES "${names}" PARENT_SCOPE)
endfunction()
eggline_read_layers()

# The folders inside `name`'s folder that are layers of their own
# (engine/sdl inside engine), as folders relative to the repository root.
function(eggline_layer_inner_folders name out)
  set(folder "${EGGLINE_LAYER_${name}_FOLDER}")
  set(inner "")
  foreach(other IN LISTS EGGLINE_LAYER_NAMES)
    set(f "${EGGLINE_LAYER_${other}_FOLDER}")
    string(FIND "${f}" "${folder}/" at)
    if(NOT other STREQUAL name AND at EQUAL 0)
      list(APPEND inner "${f}")
    endif()
  endforeach()
  set(${out} "${inner}" PARENT_SCOPE)
endfunction()

# The .cpp files of a layer (without those of the layers inside its folder).
function(eggline_layer_sources name root out)
  set(folder "${EGGLINE_LAYER_${name}_FOLDER}")
  set(srcs "")
  if(IS_DIRECTORY "${root}/${folder}")
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${root}/${folder}/*.cpp")
    eggline_layer_inner_folders(${name} inner)
    foreach(f IN LISTS inner)
      list(FILTER srcs EXCLUDE REGEX "^${root}/${f}/")
    endforeach()
  endif()
  set(${out} "${srcs}" PARENT_SCOPE)
endfunction()

# Whether a layer has a library: "STATIC" (it has sources), "INTERFACE"
# (headers only) or "" (empty or missing, skipped).
function(eggline_layer_kind name out)
  set(folder "${CMAKE_SOURCE_DIR}/${EGGLINE_LAYER_${name}_FOLDER}")
  set(kind "")
  if(IS_DIRECTORY "${folder}")
    eggline_layer_sources(${name} "${CMAKE_SOURCE_DIR}" srcs)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${folder}/*.h")
    if(srcs)
      set(kind STATIC)
    elseif(headers)
      set(kind INTERFACE)
    endif()
  endif()
  set(${out} "${kind}" PARENT_SCOPE)
endfunction()

function(eggline_layer_target name out)
  if(name STREQUAL "sdl")
    set(${out} eggline_sdl PARENT_SCOPE)
  else()
    set(${out} eggline_${name} PARENT_SCOPE)
  endif()
endfunction()

# Makes `dir`/<include path of `name`> show the layer's files: a link to its
# folder (or file), or, for a folder holding other layers, a folder of links
# to everything else in it.
function(_eggline_expose dir name)
  set(src "${CMAKE_SOURCE_DIR}/${EGGLINE_LAYER_${name}_FOLDER}")
  set(dst "${dir}/${EGGLINE_LAYER_${name}_INCLUDE}")
  if(NOT EXISTS "${src}")
    return()
  endif()
  get_filename_component(parent "${dst}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  eggline_layer_inner_folders(${name} inner)
  if(NOT inner)
    if(NOT EXISTS "${dst}")
      file(CREATE_LINK "${src}" "${dst}" SYMBOLIC)
    endif()
    return()
  endif()
  file(MAKE_DIRECTORY "${dst}")
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE "${src}" "${src}/*")
  foreach(child IN LISTS children)
    if(NOT "${EGGLINE_LAYER_${name}_FOLDER}/${child}" IN_LIST inner AND NOT child STREQUAL "CMakeLists.txt"
       AND NOT EXISTS "${dst}/${child}")
      file(CREATE_LINK "${src}/${child}" "${dst}/${child}" SYMBOLIC)
    endif()
  endforeach()
endfunction()

# The include root of a layer: a folder in the build tree that shows only
# the layer's own folder and those it may include.
function(eggline_layer_include_root name out)
  set(dir "${CMAKE_BINARY_DIR}/include_roots/${name}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  foreach(l IN ITEMS ${name} ${EGGLINE_LAYER_${name}_DEPS})
    _eggline_expose("${dir}" ${l})
  endforeach()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# Creates the library of one layer, linked to the libraries of the layers it
# may include that exist. Returns nothing when the folder is empty.
function(eggline_layer name)
  eggline_layer_kind(${name} kind)
  eggline_layer_target(${name} target)
  if(NOT kind)
    return()
  endif()
  set(deps "")
  foreach(d IN LISTS EGGLINE_LAYER_${name}_DEPS)
    eggline_layer_kind(${d} dkind)
    if(dkind)
      eggline_layer_target(${d} dt)
      list(APPEND deps ${dt})
    endif()
  endforeach()
  if(kind STREQUAL "INTERFACE")
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${deps})
    return()
  endif()
  eggline_layer_sources(${name} "${CMAKE_SOURCE_DIR}" srcs)
  eggline_layer_include_root(${name} root)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PRIVATE "${root}")
  target_link_libraries(${target} PUBLIC ${deps})
  eggline_precompile(${target})
endfunction()
