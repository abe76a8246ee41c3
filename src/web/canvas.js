// The page's drawing: the scene's discs with WebGL 2 and the panel's texts
// on a 2-D canvas. Both take the core's coordinates: x and y from -1 to 1,
// y up, as GL's clip space on the desktop.
mergeInto(LibraryManager.library, {
  $qwScene: null,

  qw_draw_discs__deps: ['$qwScene'],
  qw_draw_discs: function (vertices, colors, firsts, counts, discs) {
    if (!qwScene) {
      const canvas = document.getElementById('quarkwell');
      // No smoothing and a kept buffer: the pixels are the desktop's, and
      // they can be read back between frames.
      const gl = canvas.getContext('webgl2', {antialias: false, preserveDrawingBuffer: true});
      const shader = function (kind, source) {
        const s = gl.createShader(kind);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        return s;
      };
      const program = gl.createProgram();
      gl.attachShader(program, shader(gl.VERTEX_SHADER,
          'attribute vec2 p; attribute vec3 c; varying vec3 v;' +
          'void main() { v = c; gl_Position = vec4(p, 0.0, 1.0); }'));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
          'precision mediump float; varying vec3 v;' +
          'void main() { gl_FragColor = vec4(clamp(v, 0.0, 1.0), 1.0); }'));
      gl.bindAttribLocation(program, 0, 'p');
      gl.bindAttribLocation(program, 1, 'c');
      gl.linkProgram(program);
      gl.useProgram(program);
      qwScene = {gl: gl, positions: gl.createBuffer(), colors: gl.createBuffer(),
                 indices: gl.createBuffer()};
      gl.clearColor(1, 1, 1, 1);
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
    }
    const gl = qwScene.gl;
    gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
    gl.clear(gl.COLOR_BUFFER_BIT);
    if (discs === 0) return;
    // Each disc is a convex polygon: a fan of triangles from its first
    // vertex, in the batch's order, so later discs cover earlier ones.
    const first = HEAP32.subarray(firsts >> 2, (firsts >> 2) + discs);
    const count = HEAP32.subarray(counts >> 2, (counts >> 2) + discs);
    const vertexCount = first[discs - 1] + count[discs - 1];
    let triangles = 0;
    for (let d = 0; d < discs; ++d) triangles += count[d] - 2;
    const index = new Uint32Array(triangles * 3);
    let k = 0;
    for (let d = 0; d < discs; ++d) {
      for (let i = 1; i + 1 < count[d]; ++i) {
        index[k++] = first[d];
        index[k++] = first[d] + i;
        index[k++] = first[d] + i + 1;
      }
    }
    gl.bindBuffer(gl.ARRAY_BUFFER, qwScene.positions);
    gl.bufferData(gl.ARRAY_BUFFER,
        new Float32Array(HEAPF64.subarray(vertices >> 3, (vertices >> 3) + 2 * vertexCount)),
        gl.STREAM_DRAW);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.bindBuffer(gl.ARRAY_BUFFER, qwScene.colors);
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(colors >> 2, (colors >> 2) + 3 * vertexCount),
        gl.STREAM_DRAW);
    gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 0, 0);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, qwScene.indices);
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, index, gl.STREAM_DRAW);
    gl.drawElements(gl.TRIANGLES, index.length, gl.UNSIGNED_INT, 0);
  },

  $qwPanel: null,

  qw_clear_panel__deps: ['$qwPanel'],
  qw_clear_panel: function () {
    if (!qwPanel) {
      qwPanel = document.getElementById('tardomere').getContext('2d');
      // The desktop's 9 by 15 bitmap font, as near as the page's fonts come.
      qwPanel.font = '15px monospace';
      qwPanel.textBaseline = 'alphabetic';
    }
    const c = qwPanel.canvas;
    qwPanel.fillStyle = 'black';
    qwPanel.fillRect(0, 0, c.width, c.height);
    qwPanel.fillStyle = 'white';
  },

  qw_panel_text__deps: ['$qwPanel'],
  qw_panel_text: function (x, y, text) {
    const c = qwPanel.canvas;
    qwPanel.fillText(UTF8ToString(text), (x + 1) / 2 * c.width, (1 - y) / 2 * c.height);
  },
});
