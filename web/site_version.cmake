# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the site's service worker with the list of the site's files and a
# version made of their content (cmake -P, with SITE_DIR and TEMPLATE set).
file(GLOB_RECURSE files RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(REMOVE_ITEM files service-worker.js)
list(SORT files)
set(digests "")
set(names "")
foreach(f ${files})
  file(SHA256 ${SITE_DIR}/${f} digest)
  string(APPEND digests "${f} ${digest}\n")
  list(APPEND names "'${f}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 TMZ_SITE_VERSION)
list(JOIN names ", " TMZ_SITE_FILES)
configure_file(${TEMPLATE} ${SITE_DIR}/service-worker.js @ONLY)
