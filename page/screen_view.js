// The game's picture on the page's canvas. The module hands over the
// 320x200 screen (as RGBA) when it changes; this draws it as the window's
// sharp scaling does: the 4:3 picture as large as the canvas holds, as if
// the screen were enlarged by whole factors across and down (no smoothing)
// and then stretched smoothly by what remains, so that every row keeps the
// same height in device pixels and every column the same width. Where the
// picture goes and by which factors is the module's own rule
// (velmor_sharp_layout, from hosts/run_files/picture_layout.h), asked at
// every new canvas size.
//
// The page only uploads the 320x200 screen: WebGL does the scaling, in one
// pass of a shader that reads the two screen pixels nearest each output
// pixel's place in the enlarged image. Without WebGL, a 2D canvas does the
// same in two steps, at a cost that grows with the display's pixels.
'use strict';

var VelmorScreenView = (function () {
  var kColumns = 320;
  var kRows = 200;

  var kVertexShader = [
    '#version 300 es',
    'in vec2 corner;',
    'uniform vec2 enlargedSize;',
    'out vec2 enlargedAt;',
    'void main() {',
    // Corner (0, 0) is the picture's top left.
    '  enlargedAt = corner * enlargedSize;',
    '  gl_Position = vec4(corner.x * 2.0 - 1.0, 1.0 - corner.y * 2.0, 0.0, 1.0);',
    '}',
  ].join('\n');

  // A bilinear sample of the screen enlarged by `factors`, taken from the
  // screen itself: each enlarged pixel is the screen pixel it was made
  // from.
  var kFragmentShader = [
    '#version 300 es',
    'precision highp float;',
    'uniform highp sampler2D screen;',
    'uniform vec2 factors;',
    'in vec2 enlargedAt;',
    'out vec4 colour;',
    'void main() {',
    '  vec2 last = vec2(' + kColumns + '.0, ' + kRows + '.0) * factors - 1.0;',
    '  vec2 at = enlargedAt - 0.5;',
    '  vec2 low = floor(at);',
    '  vec2 part = at - low;',
    '  ivec2 a = ivec2(floor(clamp(low, vec2(0.0), last) / factors));',
    '  ivec2 b = ivec2(floor(clamp(low + 1.0, vec2(0.0), last) / factors));',
    '  vec4 top = mix(texelFetch(screen, a, 0), texelFetch(screen, ivec2(b.x, a.y), 0), part.x);',
    '  vec4 bottom = mix(texelFetch(screen, ivec2(a.x, b.y), 0), texelFetch(screen, b, 0), part.x);',
    '  colour = mix(top, bottom, part.y);',
    '}',
  ].join('\n');

  function canvasOfSize(width, height) {
    var made = document.createElement('canvas');
    made.width = width;
    made.height = height;
    return made;
  }

  function compiled(gl, type, source) {
    var shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    return shader;
  }

  // The WebGL drawer, or null where the browser has no WebGL 2.
  function webGlDrawer(canvas) {
    var gl = canvas.getContext('webgl2', {alpha: false, antialias: false, depth: false,
                                          stencil: false, premultipliedAlpha: false});
    if (!gl) return null;
    var program = gl.createProgram();
    gl.attachShader(program, compiled(gl, gl.VERTEX_SHADER, kVertexShader));
    gl.attachShader(program, compiled(gl, gl.FRAGMENT_SHADER, kFragmentShader));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
    var corner = gl.getAttribLocation(program, 'corner');
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, kColumns, kRows);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.uniform1i(gl.getUniformLocation(program, 'screen'), 0);
    var factors = gl.getUniformLocation(program, 'factors');
    var enlargedSize = gl.getUniformLocation(program, 'enlargedSize');
    gl.clearColor(0, 0, 0, 1);
    return {
      name: 'webgl2',
      take: function (image) {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, gl.RGBA, gl.UNSIGNED_BYTE, image);
      },
      draw: function (layout) {
        gl.viewport(0, 0, canvas.width, canvas.height);
        gl.clear(gl.COLOR_BUFFER_BIT);
        // WebGL counts rows from the bottom.
        gl.viewport(layout.x, canvas.height - layout.y - layout.height, layout.width, layout.height);
        gl.uniform2f(factors, layout.scaleAcross, layout.scaleDown);
        gl.uniform2f(enlargedSize, kColumns * layout.scaleAcross, kRows * layout.scaleDown);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      },
      finish: function () { gl.finish(); },
    };
  }

  function canvas2dDrawer(canvas, screen) {
    var context = canvas.getContext('2d', {alpha: false});
    var enlarged = canvasOfSize(kColumns, kRows);
    var enlargedContext = enlarged.getContext('2d', {alpha: false});
    return {
      name: '2d',
      take: function () {},
      draw: function (layout) {
        var width = kColumns * layout.scaleAcross;
        var height = kRows * layout.scaleDown;
        if (enlarged.width !== width || enlarged.height !== height) {
          enlarged.width = width;
          enlarged.height = height;
        }
        enlargedContext.imageSmoothingEnabled = false;
        enlargedContext.drawImage(screen, 0, 0, width, height);
        context.fillStyle = '#000';
        context.fillRect(0, 0, canvas.width, canvas.height);
        context.imageSmoothingEnabled = true;
        context.imageSmoothingQuality = 'low';
        context.drawImage(enlarged, layout.x, layout.y, layout.width, layout.height);
      },
      finish: function () { context.getImageData(0, 0, 1, 1); },
    };
  }

  // `layoutOf(width, height)` gives {x, y, width, height, scaleAcross,
  // scaleDown} for a canvas of that many device pixels.
  function create(canvas, layoutOf) {
    // The screen as the module last gave it.
    var screen = canvasOfSize(kColumns, kRows);
    var screenContext = screen.getContext('2d', {alpha: false, willReadFrequently: true});
    var drawer = null;
    try {
      drawer = webGlDrawer(canvas);
    } catch (error) {
      console.error('WebGL left aside: ' + error.message);
    }
    if (!drawer) drawer = canvas2dDrawer(canvas, screen);
    var layout = null;
    var shown = false;
    // A GPU that resets (or a phone that reclaims it) loses WebGL's
    // texture and program: they are made again and the held screen drawn.
    canvas.addEventListener('webglcontextlost', function (event) { event.preventDefault(); });
    canvas.addEventListener('webglcontextrestored', function () {
      drawer = webGlDrawer(canvas);
      drawer.take(screen);
      draw();
    });

    function draw() {
      if (!shown || !layout || layout.width <= 0 || layout.height <= 0) return;
      drawer.draw(layout);
    }

    return {
      // What the module last gave, 320x200, as the tests read it.
      screen: screen,
      drawer: drawer.name,

      show: function (image) {
        screenContext.putImageData(image, 0, 0);
        drawer.take(image);
        shown = true;
        draw();
      },

      // Waits until the picture drawn is done (the benchmark's end of a
      // key's picture).
      finish: function () { drawer.finish(); },

      // The canvas's backing store follows its size on the page in device
      // pixels (as the browser counts them, where it says, so that no
      // pixel is resampled on the way to the display); the picture is laid
      // out again and drawn from the screen held, without the module.
      fit: function (devicePixels) {
        var ratio = window.devicePixelRatio || 1;
        var box = canvas.getBoundingClientRect();
        var width = box.width * ratio;
        var height = box.height * ratio;
        // A browser whose density is emulated counts CSS pixels there.
        if (devicePixels && Math.abs(devicePixels.width - width) <= 1 &&
            Math.abs(devicePixels.height - height) <= 1) {
          width = devicePixels.width;
          height = devicePixels.height;
        }
        canvas.width = Math.max(1, Math.round(width));
        canvas.height = Math.max(1, Math.round(height));
        layout = layoutOf ? layoutOf(canvas.width, canvas.height) : null;
        draw();
      },

      // Called once the module can lay the picture out.
      setLayoutRule: function (rule) {
        layoutOf = rule;
        layout = layoutOf(canvas.width, canvas.height);
        draw();
      },

      layout: function () { return layout; },
    };
  }

  return {create: create};
})();
