console.assert(1 === 1, 'holds');
console.assert(false, 'fails', 7);
console.table([{a: 1}]);
console.dir({b: 2});
console.group('outer');
console.log('inside');
console.groupEnd();
console.trace('here');
report('kinds-done');
