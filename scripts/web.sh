#!/bin/bash
# Builds moundex and welltide for the browser into build-web/site/ (a static
# site: serve it with `python3 -m http.server -d build-web/site`), and the node
# builds the web tests replay sessions with. Installs what it needs from
# Debian (emscripten, chromium-headless-shell) and puppeteer-core from npm into
# build-web/node (no browser download).
#   scripts/web.sh            install, build
#   scripts/web.sh --no-install
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
install=1
[ "${1:-}" = "--no-install" ] && install=0

if [ "$install" = 1 ]; then
  # A package that cannot be had is reported; the build below needs only em++.
  bash scripts/install-deps.sh --web || echo "web.sh: not every package of the browser build could be installed"
  # The page tests drive Debian's headless Chromium through puppeteer-core,
  # which downloads no browser of its own.
  if ! cmp -s web/tests/package.json build-web/node/package.json || [ ! -d build-web/node/node_modules/puppeteer-core ]; then
    mkdir -p build-web/node
    cp web/tests/package.json build-web/node/package.json
    # The site does not need it: without it only the page tests are left out.
    (cd build-web/node && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent) ||
      echo "web.sh: puppeteer-core could not be installed from npm: the page tests will be skipped"
  fi
fi

# Emscripten 3.1.6 from Debian finds its JavaScript modules (acorn) only here.
export NODE_PATH=/usr/share/nodejs

emcmake cmake -S web -B build-web/cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web/cmake -j "${WEB_JOBS:-4}"

site=build-web/site
mkdir -p "$site"
cp web/page/index.html web/page/welltide.html web/page/site.css "$site/"
cp build-web/cmake/moundex.js build-web/cmake/moundex.wasm "$site/"
cp build-web/cmake/welltide.js build-web/cmake/welltide.wasm "$site/"
echo "web.sh: the site is in $site (python3 -m http.server -d $site)"
