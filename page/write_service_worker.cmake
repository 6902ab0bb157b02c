# cmake -DOUT=DIR -DTEMPLATE=FILE -DFILES="a;b;c" -P write_service_worker.cmake
# Writes DIR/service_worker.js from TEMPLATE: the page's files to keep for
# offline play, and a version from their contents (SHA-256 over the files'
# own SHA-256s), so that any change to any of them is a new version.
set(list "")
set(sums "")
foreach(file IN LISTS FILES)
  file(SHA256 ${OUT}/${file} sum)
  string(APPEND sums "${file} ${sum}\n")
  if(list)
    string(APPEND list ", ")
  endif()
  string(APPEND list "'${file}'")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 VELMOR_CACHE_VERSION)
set(VELMOR_CACHE_FILES ${list})
configure_file(${TEMPLATE} ${OUT}/service_worker.js @ONLY)
