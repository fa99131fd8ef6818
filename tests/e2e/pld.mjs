// Custom cleaner files for the tests that load them.

// A ".pld" file: little-endian counts, texts as bytes with their length.
export function pld({ name, description, files, keys }) {
  const parts = [];
  const int = (value) => {
    const bytes = Buffer.alloc(4);
    bytes.writeInt32LE(value);
    parts.push(bytes);
  };
  const text = (value) => {
    const bytes = Buffer.from(value, 'latin1');
    int(bytes.length);
    parts.push(bytes);
  };
  text('[&&^%&A c t i o n##]');
  text(name);
  text(description);
  parts.push(Buffer.from([1]));
  int(0);
  int(files.length);
  for (const rule of files) {
    text(rule.path);
    int(rule.type);
    text(rule.mask ?? '*.*');
    parts.push(Buffer.from([0, rule.wipe ?? 0, 0]), Buffer.alloc(16));
    int(0);
    int(rule.exclusions?.length ?? 0);
    for (const exclusion of rule.exclusions ?? []) text(exclusion);
    int(0);
  }
  int(keys.length);
  for (const rule of keys) {
    text(rule.key);
    text(rule.value ?? '');
    int(rule.root);
    int(rule.type);
    text(rule.pattern ?? '');
  }
  for (let list = 8; list <= 11; ++list) int(0);
  return Buffer.concat(parts);
}
