// Loads the stage folder into the page program's file system before the program starts, decodes
// the pictures inside the models (the program asks for them synchronously), and hands the shell's
// texts to the program one after another. Models other than the pet's own come later: the pet's
// character when its init text names it, the props and worn items after the start.
'use strict';
(() => {
  const post = (message) => {
    const handlers = globalThis.messageHandlers;
    if (handlers && handlers.stage) handlers.stage.postMessage(JSON.stringify(message));
  };

  const read = (path) => new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open('GET', path);
    request.responseType = 'arraybuffer';
    request.onload = () => (request.status === 200 ? resolve(new Uint8Array(request.response)) : reject(new Error('unreadable ' + path)));
    request.onerror = () => reject(new Error('unreadable ' + path));
    request.send();
  });

  // Pictures are found again by their bytes: their length and a 32-bit FNV-1a hash.
  const pictureKey = (bytes) => {
    let h = 2166136261;
    for (let i = 0; i < bytes.length; i++) {
      h ^= bytes[i];
      h = Math.imul(h, 16777619);
    }
    return bytes.length + ':' + (h >>> 0);
  };
  const pictures = new Map();

  const decodePictures = async (glb) => {
    const view = new DataView(glb.buffer, glb.byteOffset, glb.byteLength);
    if (glb.byteLength < 20 || view.getUint32(0, true) !== 0x46546c67) return;
    const jsonLength = view.getUint32(12, true);
    if (20 + jsonLength > glb.byteLength) return;
    let json;
    try {
      json = JSON.parse(new TextDecoder().decode(glb.subarray(20, 20 + jsonLength)));
    } catch (e) {
      return;
    }
    const binAt = 20 + jsonLength;
    if (binAt + 8 > glb.byteLength) return;
    const binLength = view.getUint32(binAt, true);
    const bin = glb.subarray(binAt + 8, Math.min(glb.byteLength, binAt + 8 + binLength));
    for (const image of json.images || []) {
      const bufferView = (json.bufferViews || [])[image.bufferView];
      if (!bufferView) continue;
      const start = bufferView.byteOffset || 0;
      const bytes = bin.subarray(start, start + bufferView.byteLength);
      const key = pictureKey(bytes);
      if (pictures.has(key)) continue;
      try {
        const bitmap = await createImageBitmap(new Blob([bytes], { type: image.mimeType || 'image/png' }),
                                               { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
        const canvas = document.createElement('canvas');
        canvas.width = bitmap.width;
        canvas.height = bitmap.height;
        const context = canvas.getContext('2d', { willReadFrequently: true });
        context.drawImage(bitmap, 0, 0);
        const data = new Uint8Array(context.getImageData(0, 0, bitmap.width, bitmap.height).data.buffer);
        pictures.set(key, { width: bitmap.width, height: bitmap.height, data });
        bitmap.close();
      } catch (e) {
        // An undecodable picture stays missing; the model is drawn without it.
      }
    }
  };

  const put = (path, bytes) => {
    const parts = ('stage/' + path).split('/');
    let folder = '';
    for (const part of parts.slice(0, -1)) {
      folder += '/' + part;
      try { Module.FS.mkdir(folder); } catch (e) {}
    }
    Module.FS.writeFile('/stage/' + path, bytes);
  };

  const models = new Map();
  const loadModel = (path) => {
    if (!models.has(path)) {
      models.set(path, (async () => {
        const bytes = await read(path);
        await decodePictures(bytes);
        put(path, bytes);
      })().catch(() => {}));
    }
    return models.get(path);
  };

  const characterModel = (id) => (/^[a-z0-9_]+$/.test(id) ? 'assets/' + id + '/' + id + '.glb' : null);

  let started;
  const start = new Promise((resolve) => { started = resolve; });
  let queue = Promise.resolve();

  globalThis.stageReceive = (text) => {
    queue = queue.then(async () => {
      await start;
      let message = null;
      try { message = JSON.parse(text); } catch (e) {}
      if (message && (message.t === 'init' || message.t === 'partner') && typeof message.character === 'string') {
        const model = characterModel(message.character);
        if (model) await loadModel(model);
      }
      const pointer = Module.stringToNewUTF8(String(text));
      Module._pelorixStageReceive(pointer);
      Module._free(pointer);
      return '';
    });
    return queue;
  };

  globalThis.Module = {
    pelorixPictures: pictures,
    pelorixPictureKey: pictureKey,
    print: () => {},
    printErr: () => {},
    preRun: [() => {
      Module.addRunDependency('stage-folder');
      const files = Module.pelorixStageFiles || [];
      Promise.all(files.filter((p) => !p.endsWith('.glb')).map((p) => read(p).then((b) => put(p, b))))
        .then(() => loadModel('assets/fox/fox.glb'))
        .then(() => Module.removeRunDependency('stage-folder'))
        .catch((e) => post({ t: 'error', where: 'start', message: String(e && e.message || e).slice(0, 200) }));
    }],
    onRuntimeInitialized: () => {
      started();
      // The props and worn items follow, one at a time, while the pet already stands.
      (async () => {
        for (const p of (Module.pelorixStageFiles || [])) {
          if (p.endsWith('.glb') && (p.startsWith('assets/props/') || p.startsWith('assets/wear/'))) await loadModel(p);
        }
      })();
    },
  };
})();
