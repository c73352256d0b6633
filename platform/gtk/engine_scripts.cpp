/*
 * Holds three script texts for pages. kPageReportScript looks up the pelmarin handler once and
 * then posts messages tagged with the top document's address, falling back to the referrer when
 * that address cannot be read. The messages cover a subframe's navigation and load, the features
 * text of each window.open, and wrapped console methods with a level of 0, 1 or 2, indented by
 * group depth. They also report failed resource loads (named as mixed content when an https page
 * asked for http), security policy violations, uncaught errors and unhandled promise rejections.
 * Each wrapper calls the original console method after its own handler, even if that handler
 * throws.
 */
#include "engine_scripts.h"

namespace platform::desktop {

// The channel is looked up once, before the page's scripts run, so a page that replaces
// window.webkit later does not cut the host off.
const char kPageReportScript[] = R"JS((function () {
  'use strict';
  var channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.pelmarin;
  if (!channel) return;
  // Windows opened by a page share its channel; the top document's address tells them apart.
  var topAddress = function () {
    try {
      return String(window.top.location.href);
    } catch (e) {
      return String(document.referrer || '');
    }
  };
  var send = channel.postMessage.bind(channel);
  var post = function (message) {
    message.top = topAddress();
    send(message);
  };
  var describe = function (value) {
    if (typeof value === 'string') return value;
    if (value instanceof Error) return String(value);
    try {
      var json = JSON.stringify(value);
      if (json !== undefined) return json;
    } catch (e) {}
    return String(value);
  };
  if (window !== window.top) {
    post({kind: 'frameNavigate', url: String(location.href)});
    window.addEventListener('load', function () {
      post({kind: 'frameComplete', url: String(location.href)});
    });
  }
  // The engine reports a new window's geometry whole; which parts the page gave only the
  // feature text says.
  var open = window.open;
  window.open = function (url, name, features) {
    post({kind: 'open', features: features === undefined || features === null ? '' : String(features)});
    return open.apply(window, arguments);
  };
  // Messages inside console.group are indented two spaces for each open group.
  var depth = 0;
  var indent = function (text) {
    return depth > 0 ? new Array(depth + 1).join('  ') + text : text;
  };
  var join = function (args, from) {
    var parts = [];
    for (var i = from; i < args.length; ++i) parts.push(describe(args[i]));
    return parts.join(' ');
  };
  var report = function (level, text) {
    post({kind: 'console', level: level, text: indent(text), stack: String(new Error().stack || '')});
  };
  var wrap = function (name, handle) {
    var original = console[name];
    console[name] = function () {
      try {
        handle.apply(null, arguments);
      } catch (e) {}
      if (typeof original === 'function') return original.apply(console, arguments);
    };
  };
  var levels = {log: 0, info: 0, debug: 0, warn: 1, error: 2};
  Object.keys(levels).forEach(function (name) {
    wrap(name, function () {
      report(levels[name], join(arguments, 0));
    });
  });
  wrap('assert', function (condition) {
    if (condition) return;
    var rest = join(arguments, 1);
    report(2, 'Assertion failed' + (rest ? ': ' + rest : ''));
  });
  wrap('trace', function () {
    // One line: the message, then the callers, innermost first (our own frames left out).
    var frames = String(new Error().stack || '').split('\n').filter(function (f) {
      return f && f.indexOf('user-script:') < 0;
    });
    var text = join(arguments, 0);
    report(0, 'Trace' + (text ? ': ' + text : '') + (frames.length ? ' | ' + frames.join(' | ') : ''));
  });
  wrap('table', function (data) {
    report(0, 'Table: ' + describe(data));
  });
  wrap('dir', function (value) {
    report(0, 'Dir: ' + describe(value));
  });
  var group = function () {
    var label = join(arguments, 0);
    report(0, 'Group' + (label ? ': ' + label : ''));
    ++depth;
  };
  wrap('group', group);
  wrap('groupCollapsed', group);
  wrap('groupEnd', function () {
    if (depth > 0) --depth;
  });
  // The engine's own word on the page: a resource that did not load (blocked as mixed
  // content or failed on the network) and a security policy that refused something.
  var engineMessage = function (text, url, line, column) {
    post({kind: 'engine', level: 2, text: text, url: url, line: line >>> 0, column: column >>> 0});
  };
  window.addEventListener('error', function (event) {
    var target = event.target;
    if (!target || target === window || event instanceof ErrorEvent) return;
    var address = String(target.currentSrc || target.src || target.href || (target.data) || '');
    if (!address) return;
    var tag = String(target.tagName || '').toLowerCase();
    if (location.protocol === 'https:' && /^http:/i.test(address)) {
      engineMessage('Mixed content: the page at ' + location.href + ' was not allowed to load the insecure ' +
                    (tag || 'resource') + ' ' + address, String(location.href), 0, 0);
    } else {
      engineMessage('Failed to load resource: ' + (tag ? 'the ' + tag + ' ' : '') + address, address, 0, 0);
    }
  }, true);
  document.addEventListener('securitypolicyviolation', function (event) {
    engineMessage('Refused to load ' + String(event.blockedURI || 'inline content') +
                  ' because it violates the Content Security Policy directive "' +
                  String(event.violatedDirective || event.effectiveDirective || '') + '"',
                  String(event.sourceFile || location.href), event.lineNumber, event.columnNumber);
  });
  window.addEventListener('error', function (event) {
    if (!(event instanceof ErrorEvent)) return;
    post({kind: 'error', text: String(event.message), url: String(event.filename || ''),
          line: event.lineno >>> 0, column: event.colno >>> 0});
  });
  window.addEventListener('unhandledrejection', function (event) {
    var reason = event.reason;
    post({kind: 'rejection', text: 'Uncaught (in promise) ' + describe(reason),
          stack: reason && reason.stack ? String(reason.stack) : ''});
  });
})();)JS";

// Replaces the four window-moving methods, so a page's calls no longer reach the window directly.
// Each call becomes a windowOp message instead, and the method returns undefined. Number(x)|0
// truncates to a 32-bit integer: resizeTo(640.7, '480') sends a=640 and b=480, and a non-numeric
// argument sends 0. Unlike kPageReportScript, top here is the running document's own address.
const char kWindowOperationScript[] = R"JS((function () {
  'use strict';
  var channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.pelmarin;
  if (!channel) return;
  var send = channel.postMessage.bind(channel);
  var post = function (message) {
    message.top = String(location.href);
    send(message);
  };
  ['moveTo', 'moveBy', 'resizeTo', 'resizeBy'].forEach(function (op) {
    window[op] = function (a, b) {
      post({kind: 'windowOp', op: op, a: Number(a) | 0, b: Number(b) | 0});
    };
  });
})();)JS";

// Defines window.external as an empty object that stays writable and configurable, but only when
// the window has no property of that name. An existing one is left as it is.
const char kExternalObjectScript[] = R"JS((function () {
  'use strict';
  if (!('external' in window))
    Object.defineProperty(window, 'external', {value: {}, writable: true, configurable: true});
})();)JS";

}  // namespace platform::desktop
