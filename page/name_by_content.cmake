# cmake -DFROM=DIR -DOUT=DIR -DNAMED="a.js;b.wasm" -DFIXED="index.html;c.png"
#       -DALSO_PLAIN="world.zip" -DSERVICE_WORKER=FILE -P name_by_content.cmake
# Puts the page's files from FROM into OUT for a site: each of NAMED under a
# name with its contents' digest (velmor.js as velmor.0123456789.js), so
# that a site may let browsers keep them for ever, and each of FIXED under
# its own name. index.html (among FIXED) names the new names, and
# SERVICE_WORKER, the template of service_worker.js, is written with the
# list of what the page loads and a version made from their contents.
# Each of ALSO_PLAIN (among NAMED) is put under its own name too, for what
# names it so (?world=world.zip); the service worker is not given it twice,
# but answers that name with the copy it keeps under the digest.
# OUT/page_files.json maps each plain name to the name it has in OUT.
# Files of earlier builds under other digests, or under the plain names,
# are removed.
cmake_minimum_required(VERSION 3.21)

set(renames "")
set(listed "")
set(same_as "")
set(map "")
foreach(file IN LISTS NAMED)
  file(SHA256 ${FROM}/${file} sum)
  string(SUBSTRING ${sum} 0 10 short)
  string(REGEX MATCH "^[^.]+" stem ${file})
  string(REGEX REPLACE "^[^.]+" "" extension ${file})
  set(named ${stem}.${short}${extension})
  file(GLOB earlier ${OUT}/${stem}.??????????${extension})
  list(REMOVE_ITEM earlier ${OUT}/${named})
  if(earlier)
    file(REMOVE ${earlier})
  endif()
  file(COPY_FILE ${FROM}/${file} ${OUT}/${named} ONLY_IF_DIFFERENT)
  if(file IN_LIST ALSO_PLAIN)
    file(COPY_FILE ${FROM}/${file} ${OUT}/${file} ONLY_IF_DIFFERENT)
    if(same_as)
      string(APPEND same_as ", ")
    endif()
    string(APPEND same_as "'${file}': '${named}'")
  else()
    file(REMOVE ${OUT}/${file})
  endif()
  list(APPEND renames "${file}=${named}")
  list(APPEND listed ${named})
  string(APPEND map "  \"${file}\": \"${named}\",\n")
endforeach()

foreach(file IN LISTS FIXED)
  if(file STREQUAL "index.html")
    file(READ ${FROM}/${file} page)
    foreach(rename IN LISTS renames)
      string(REPLACE "=" ";" pair ${rename})
      list(GET pair 0 plain)
      list(GET pair 1 named)
      string(REPLACE "\"${plain}\"" "\"${named}\"" page "${page}")
    endforeach()
    file(WRITE ${OUT}/${file}.new "${page}")
    file(COPY_FILE ${OUT}/${file}.new ${OUT}/${file} ONLY_IF_DIFFERENT)
    file(REMOVE ${OUT}/${file}.new)
  else()
    file(COPY_FILE ${FROM}/${file} ${OUT}/${file} ONLY_IF_DIFFERENT)
  endif()
  list(APPEND listed ${file})
  string(APPEND map "  \"${file}\": \"${file}\",\n")
endforeach()
string(REGEX REPLACE ",\n$" "\n" map "${map}")
file(WRITE ${OUT}/page_files.json "{\n${map}}\n")

# The service worker's list (every file the page loads) and its version:
# SHA-256 over the files' own SHA-256s, so that any change to any of them
# is a new version.
set(sums "")
set(quoted "")
foreach(file IN LISTS listed)
  file(SHA256 ${OUT}/${file} sum)
  string(APPEND sums "${file} ${sum}\n")
  if(quoted)
    string(APPEND quoted ", ")
  endif()
  string(APPEND quoted "'${file}'")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 VELMOR_CACHE_VERSION)
set(VELMOR_CACHE_FILES ${quoted})
set(VELMOR_CACHE_SAME_AS "${same_as}")
configure_file(${SERVICE_WORKER} ${OUT}/service_worker.js @ONLY)
