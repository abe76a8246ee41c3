// Loads the program: the build on every core (shared memory, a Web Worker a
// thread) where the page is cross-origin isolated, the one-thread build
// elsewhere. The page in one file holds the one-thread build in its place.
'use strict';

(function () {
  const script = document.createElement('script');
  script.src = self.crossOriginIsolated ? 'quarkwell-threads.js' : 'quarkwell.js';
  document.body.appendChild(script);
})();
