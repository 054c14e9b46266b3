// The main settings file of a server's home (Data/Plenara.Ini), edited as an operator would
// while the server runs: settings stay in the home whatever the database.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

// Sets keys in the settings file, keeping what is there: `values` maps section → key → value.
export function setSettings(home, values) {
  const file = path.join(home, 'Data', 'Plenara.Ini');
  const sections = new Map();
  let current = '';
  if (existsSync(file)) {
    for (const line of readFileSync(file, 'utf8').split(/\r?\n/)) {
      const header = line.match(/^\[(.*)\]$/);
      if (header) { current = header[1]; if (!sections.has(current)) sections.set(current, []); continue; }
      if (line.trim() === '') continue;
      if (!sections.has(current)) sections.set(current, []);
      sections.get(current).push(line);
    }
  }
  for (const [section, keys] of Object.entries(values)) {
    const lines = (sections.get(section) ?? []).filter((l) => !(l.split('=')[0] in keys));
    for (const [key, value] of Object.entries(keys)) lines.push(`${key}=${value}`);
    sections.set(section, lines);
  }
  let text = '';
  for (const [section, lines] of sections) text += (section ? `[${section}]\r\n` : '') + lines.map((l) => `${l}\r\n`).join('');
  writeFileSync(file, text);
}
