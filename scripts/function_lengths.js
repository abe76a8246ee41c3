#!/usr/bin/env node
// Measures every function in src/ by its lines, from the line it starts on to
// the line it ends on, and names each one longer than the house's 80 lines
// (exit 1 if any). The page's scripts (src/**/*.js, not node_modules) are
// read by acorn, a real parser: function declarations and expressions, arrow
// functions, methods, and the functions that wrap a whole script. C and C++
// (src/**/*.{c,cpp,h}) are read by universal ctags: free and member
// functions and lambdas.
//   node scripts/function_lengths.js [--all] [FILE...]
// --all lists every function's length, longest first, over the limit or not.
'use strict';
const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');

// Debian's node modules, where its emscripten's acorn lives.
module.paths.push('/usr/share/nodejs');
const acorn = require('acorn');
const walk = require('acorn-walk');

const limit = 80;
const root = path.join(__dirname, '..');

// The files of src/ to measure.
function sources(folder) {
  const found = [];
  for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
    const at = path.join(folder, entry.name);
    if (entry.isDirectory()) {
      if (entry.name !== 'node_modules') found.push(...sources(at));
    } else if (/\.(js|c|cpp|h)$/.test(entry.name)) {
      found.push(at);
    }
  }
  return found.sort();
}

// A script's function's name as a reader would look for it: its own, what
// it is assigned to or the key it stands under, or the call it is passed to.
function scriptFunctionName(node, ancestors, text) {
  const source = (n) => text.slice(n.start, n.end).replace(/\s+/g, ' ').slice(0, 60);
  const parent = ancestors[ancestors.length - 2];
  const grand = ancestors[ancestors.length - 3];
  if (node.id) return node.id.name;
  if (parent.type === 'VariableDeclarator') return source(parent.id);
  if (parent.type === 'Property' || parent.type === 'MethodDefinition') return source(parent.key);
  if (parent.type === 'AssignmentExpression') return source(parent.left);
  if (parent.type === 'CallExpression' && parent.callee !== node) return `(passed to ${source(parent.callee)})`;
  // `const x = (function () {...})()`, or a script wrapped whole.
  if (parent.type === 'CallExpression' && grand.type === 'VariableDeclarator') return `(wrapping ${source(grand.id)})`;
  if (parent.type === 'CallExpression') return '(run at once)';
  return '(anonymous)';
}

function scriptFunctions(file) {
  const text = fs.readFileSync(file, 'utf8');
  const tree = acorn.parse(text, {ecmaVersion: 'latest', sourceType: 'script', locations: true});
  const found = [];
  walk.fullAncestor(tree, function (node, state, ancestors) {
    if (!/^(FunctionDeclaration|FunctionExpression|ArrowFunctionExpression)$/.test(node.type)) return;
    found.push({name: scriptFunctionName(node, ancestors, text), start: node.loc.start.line,
                end: node.loc.end.line});
  });
  return found;
}

// C and C++ functions, lambdas among them, as universal ctags reads them:
// from the line of the function's name to that of its closing brace.
function cFunctions(files) {
  if (files.length === 0) return [];
  const tags = execFileSync('ctags-universal', ['--language-force=C++', '--kinds-C++=f', '--fields=+ne',
                                                '-o', '-', ...files], {encoding: 'utf8'});
  const found = [];
  for (const tag of tags.split('\n')) {
    const [name, file] = tag.split('\t');
    const line = /\tline:(\d+)/.exec(tag), end = /\tend:(\d+)/.exec(tag);
    if (!line || !end) continue;
    found.push({file, name: name.startsWith('__anon') ? '(lambda)' : name, start: Number(line[1]),
                end: Number(end[1])});
  }
  return found;
}

// Every function in `files`, longest first.
function measure(files) {
  const scripts = files.filter((f) => f.endsWith('.js'));
  const found = cFunctions(files.filter((f) => !f.endsWith('.js')));
  for (const file of scripts) {
    try {
      found.push(...scriptFunctions(file).map((f) => Object.assign({file}, f)));
    } catch (e) {
      throw new Error(`${file}: could not be parsed: ${e.message}`);
    }
  }
  return found.map((f) => ({where: path.relative(root, f.file), name: f.name, start: f.start,
                            lines: f.end - f.start + 1}))
      .sort((a, b) => b.lines - a.lines);
}

const args = process.argv.slice(2);
const listAll = args[0] === '--all';
const files = listAll ? args.slice(1) : args;
const measured = measure(files.length > 0 ? files : sources(path.join(root, 'src')));
const long = measured.filter((f) => f.lines > limit);
for (const f of listAll ? measured : long) {
  const line = `${f.where}:${f.start}: ${f.name}: ${f.lines} lines`;
  if (listAll) console.log(line);
  else console.error(`${line} (at most ${limit})`);
}
if (!listAll) console.log(`${measured.length} functions measured, ${long.length} longer than ${limit} lines`);
process.exit(long.length > 0 ? 1 : 0);
