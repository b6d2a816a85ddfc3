// Saves the player carries: an export goes out as a download, a picked or
// dropped file comes in to the module's hook "offer-file".
import { game, call, logError } from './game.js';
import { canvas } from './canvas.js';

function bytesToBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// "name\nbase64" from the module: offered as a download of that name.
function download(named) {
  const cut = named.indexOf('\n');
  const name = named.slice(0, cut);
  const text = atob(named.slice(cut + 1));
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  return name + ' (the browser\'s downloads)';
}

function offerFile(file) {
  return file.arrayBuffer().then(function (buffer) {
    call('offer-file', file.name + '\n' + bytesToBase64(new Uint8Array(buffer)));
  }).catch(function (error) {
    logError('the file ' + file.name + ' could not be read: ' + error);
  });
}

function pickFile() {
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = '.tarvic,.txt,application/octet-stream,text/plain';
  input.addEventListener('change', function () {
    if (input.files && input.files[0]) offerFile(input.files[0]);
  });
  input.click();
  return 'asked';
}

// The page's hooks for the module, and a file dropped on the canvas.
export function installCarry(hooks) {
  hooks.download = download;
  hooks['pick-file'] = pickFile;
  canvas.addEventListener('dragover', function (event) {
    event.preventDefault();
  });
  canvas.addEventListener('drop', function (event) {
    event.preventDefault();
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file && game.started) offerFile(file);
  });
}
