// The page's side of moundex (joined to the front of moundex.js): the canvas,
// the keys, the printout text and the drives kept in IndexedDB. index.html
// holds the elements; this script works only with them and with the program's
// own file system, never with anything outside the page's storage.
(function () {
  "use strict";
  var DriveRoot = "/drives";
  var Drives = ["A", "B", "C", "D"];
  var keys = [];
  var keyWaiter = null;
  var printout = "";
  var endedStatus = null;
  var syncing = Promise.resolve();
  var storageNote = "";
  var screenText = "";
  // Set when the browser refused IndexedDB at the start: nothing is saved then.
  var storageRefused = false;
  var saveFailed = false;
  var runtimeReady = false;

  function element(id) { return document.getElementById(id); }

  function note(text) {
    storageNote = text;
    var shown = element("storage-note");
    if (shown) {
      shown.textContent = text;
      shown.hidden = text === "";
    }
  }

  // Writes the drives to IndexedDB; the next sync waits for this one.
  function saveDrives() {
    if (storageRefused) return syncing;
    syncing = syncing.then(function () {
      return new Promise(function (done) {
        FS.syncfs(false, function (error) {
          if (error) {
            saveFailed = true;
            note("The browser did not keep drives A to D (its storage is full or refused): what was saved on " +
                 "them since is in this page only, until it closes. Download the files to keep them.");
          } else if (saveFailed) {
            saveFailed = false;
            note("");
          }
          if (runtimeReady) showDrive();
          done();
        });
      });
    });
    return syncing;
  }

  var page = {
    draw: function (indices, palette, width, height) {
      var canvas = element("page");
      var context = canvas.getContext("2d");
      var image = context.createImageData(width, height);
      var rgba = image.data;
      for (var i = 0; i < indices.length; ++i) {
        var colour = (indices[i] & 15) * 3;
        rgba[4 * i] = palette[colour];
        rgba[4 * i + 1] = palette[colour + 1];
        rgba[4 * i + 2] = palette[colour + 2];
        rgba[4 * i + 3] = 255;
      }
      context.putImageData(image, 0, 0);
    },
    text: function (lines) {
      screenText = lines;
      var shown = element("page");
      if (shown) shown.setAttribute("aria-description", lines);
    },
    cursor: function (row, column, visible) {
      var cursor = element("cursor");
      if (!cursor) return;
      cursor.hidden = !visible;
      cursor.style.left = ((column - 1) * 8 / 640 * 100) + "%";
      cursor.style.top = (((row - 1) * 14 + 12) / 350 * 100) + "%";
    },
    // A key typed earlier, or the next one; the drives are saved first
    // whenever the program would wait, so that what it wrote is kept.
    nextKey: function () {
      if (keys.length > 0) return Promise.resolve(keys.shift());
      return saveDrives().then(function () {
        if (keys.length > 0) return keys.shift();
        return new Promise(function (done) { keyWaiter = done; });
      });
    },
    waitingKey: function () { return keys.length > 0 ? keys.shift() : -1; },
    print: function (text) {
      printout += text;
      var shown = element("printout");
      if (shown) shown.textContent = printout;
      var count = element("printout-size");
      if (count) count.textContent = printout.length + " characters";
      return true;
    },
  };
  Module.moundexPage = page;

  function typeKey(code) {
    if (endedStatus !== null) return;
    if (keyWaiter) {
      var waiter = keyWaiter;
      keyWaiter = null;
      waiter(code);
    } else {
      keys.push(code);
    }
  }

  // The keys the window display takes: Enter, Backspace, Esc and printable characters.
  function keyCodeOf(event) {
    // Shortcuts stay the browser's; AltGr (Ctrl and Alt at once) types characters.
    if ((event.ctrlKey && !event.altKey) || event.metaKey) return -1;
    if (event.key === "Enter") return 13;
    if (event.key === "Backspace") return 8;
    if (event.key === "Escape") return 27;
    if (event.key.length === 1) {
      var code = event.key.charCodeAt(0);
      if (code >= 32 && code < 127) return code;
    }
    return -1;
  }

  function isDriveName(name) { return /^[A-Za-z0-9_$&#@!%()\-{}'`~^]{1,8}\.[A-Za-z]{3}$/.test(name); }

  function driveFolder(drive) { return DriveRoot + "/" + drive; }

  function listDrive(drive) {
    var folder = driveFolder(drive);
    return FS.readdir(folder).filter(function (name) {
      if (name === "." || name === "..") return false;
      var found = FS.analyzePath(folder + "/" + name);
      return found.exists && FS.isFile(found.object.mode) && name.charAt(0) !== ".";
    }).sort();
  }

  function download(name, bytes, type) {
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); link.remove(); }, 1000);
  }

  function latin1Bytes(text) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
    return bytes;
  }

  function showDrive() {
    var drive = element("drive").value;
    var list = element("drive-files");
    list.textContent = "";
    var names = listDrive(drive);
    if (names.length === 0) {
      var none = document.createElement("li");
      none.textContent = "(no files on drive " + drive + ")";
      list.appendChild(none);
    }
    names.forEach(function (name) {
      var item = document.createElement("li");
      var link = document.createElement("button");
      link.type = "button";
      link.textContent = name;
      link.title = "Download " + drive + ":" + name;
      link.addEventListener("click", function () {
        var type = /\.png$/i.test(name) ? "image/png" : "application/octet-stream";
        download(name, FS.readFile(driveFolder(drive) + "/" + name), type);
      });
      item.appendChild(link);
      list.appendChild(item);
    });
  }

  function uploadFiles(files) {
    var drive = element("drive").value;
    var message = element("upload-note");
    var refused = [];
    var pending = Array.prototype.slice.call(files).map(function (file) {
      return file.arrayBuffer().then(function (contents) {
        var name = file.name.replace(/^.*[\\/]/, "").toUpperCase();
        if (!isDriveName(name)) {
          refused.push(file.name + " (a drive holds names of at most 8 characters and a 3-letter extension)");
          return;
        }
        var path = driveFolder(drive) + "/" + name;
        if (FS.analyzePath(path).exists && !window.confirm(drive + ":" + name + " exists. Replace it?")) return;
        FS.writeFile(path, new Uint8Array(contents));
      });
    });
    Promise.all(pending).then(function () {
      message.textContent = refused.length ? "Not uploaded: " + refused.join("; ") : "";
      showDrive();
      return saveDrives();
    });
  }

  function printPrintout() {
    var frame = document.createElement("iframe");
    frame.style.display = "none";
    document.body.appendChild(frame);
    var pre = frame.contentDocument.createElement("pre");
    pre.textContent = printout;
    frame.contentDocument.body.appendChild(pre);
    frame.contentWindow.focus();
    frame.contentWindow.print();
    setTimeout(function () { frame.remove(); }, 1000);
  }

  function connectPage() {
    var canvas = element("page");
    canvas.addEventListener("keydown", function (event) {
      var code = keyCodeOf(event);
      if (code < 0) return;
      event.preventDefault();
      typeKey(code);
    });
    canvas.addEventListener("mousedown", function () { canvas.focus(); });
    element("drive").addEventListener("change", showDrive);
    element("refresh-drive").addEventListener("click", showDrive);
    element("upload").addEventListener("change", function (event) {
      uploadFiles(event.target.files);
      event.target.value = "";
    });
    element("download-printout").addEventListener("click", function () {
      download("moundex-printout.txt", latin1Bytes(printout), "text/plain");
    });
    element("print-printout").addEventListener("click", printPrintout);
    // Files that only the page holds would go with it: the browser asks first.
    window.addEventListener("beforeunload", function (event) {
      var held = Drives.some(function (drive) { return listDrive(drive).length > 0; });
      if ((storageRefused || saveFailed) && held) {
        event.preventDefault();
        event.returnValue = "";
      }
    });
    canvas.focus();
  }

  // The drives: one IndexedDB database under /drives, read back before the
  // program starts. Where the browser refuses IndexedDB the drives still
  // work, for as long as the page is open, and the page says so.
  Module.preRun = (Module.preRun || []).concat([function () {
    FS.mkdir(DriveRoot);
    var refusedNote = "The browser refuses storage to this page: drives A to D last only while it is open.";
    try {
      FS.mount(IDBFS, {}, DriveRoot);
    } catch (refused) {
      storageRefused = true;
      note(refusedNote);
    }
    addRunDependency("moundex-drives");
    FS.syncfs(true, function (error) {
      if (error) {
        storageRefused = true;
        note(refusedNote);
      }
      Drives.forEach(function (drive) {
        if (!FS.analyzePath(driveFolder(drive)).exists) FS.mkdir(driveFolder(drive));
      });
      removeRunDependency("moundex-drives");
    });
  }]);
  Module.onRuntimeInitialized = function () {
    runtimeReady = true;
    connectPage();
    showDrive();
  };
  function programEnded(status) {
    if (endedStatus !== null) return;
    endedStatus = status;
    saveDrives().then(function () {
      var state = element("program-state");
      if (state) state.textContent = "moundex has ended. Reload the page to start it again.";
      showDrive();
    });
  }
  page.ended = programEnded;
  Module.onExit = programEnded;
  Module.onAbort = function (what) {
    if (endedStatus === null) endedStatus = 1;
    var state = element("program-state");
    if (state) state.textContent = "moundex stopped: " + what;
  };
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.error(text); };

  // For tests and for the curious: what the page holds.
  window.moundex = {
    printout: function () { return printout; },
    screenText: function () { return screenText; },
    ended: function () { return endedStatus; },
    saved: function () { return saveDrives(); },
    storageNote: function () { return storageNote; },
  };
})();
