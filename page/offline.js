// Installs the page's service worker (service_worker.js, written by the
// build), which keeps the page's files so that it plays offline after one
// visit. Asked once the game waits for its first key, so that the worker's copies of
// the files do not slow it. A page opened as a file, or a browser without
// service workers, plays as before.
'use strict';

var VelmorOffline = {
  keep: function () {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('service_worker.js').catch(function (error) {
      console.error('the page will not play offline: ' + error.message);
    });
  },
};
