#!/usr/bin/python3
"""Uses Quibbix by keyboard alone while Orca runs, and reports what Orca spoke after each step.

Run by tools/screen-reader-trial, inside the desktop session it starts. Orca's debug log, with
every line flushed as it is written, is the record of what was spoken: each "SPEECH OUTPUT" is
one utterance sent to the voice.
"""

import datetime
import os
import re
import subprocess
import sys
import time

LOG = os.environ['ORCA_LOG']
FORTUNES = '/usr/share/games/fortunes'
SAMPLES = os.path.realpath(os.path.join(os.path.dirname(__file__), '..', '..', 'examples',
                                        'jokes'))
steps = []


def now():
    return datetime.datetime.now().strftime('%H:%M:%S.%f')


def key(*keys, wait=1.5):
    subprocess.run(['xdotool', 'key', '--delay', '120', *keys], check=True)
    time.sleep(wait)


def typed(text, wait=0.5):
    subprocess.run(['xdotool', 'type', '--delay', '40', text], check=True)
    time.sleep(wait)


def step(name, *keys, wait=1.5):
    start = now()
    key(*keys, wait=wait)
    steps.append((name, start, now()))


def switch(folder):
    start = now()
    key('ctrl+o', wait=2.5)
    typed(folder)
    key('Return', wait=6)
    steps.append((f'Open Library, type {folder}, Enter', start, now()))


def spoken():
    text = open(LOG, errors='replace').read()
    found = re.finditer(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'\s*\{", text,
                        re.M | re.S)
    return [(m.group(1), ' '.join(m.group(2).split())) for m in found]


# Orca echoes each key pressed; the report leaves those out.
ECHO = re.compile(r'^([a-z]|slash|period|minus|space|tab|return|escape|left (alt|shift|control)'
                  r'|page up|page down|home|end)$')


def heard(said, start, end):
    return [s for t, s in said if start <= t <= end and not ECHO.match(s)]


def main():
    switches = int(sys.argv[1]) if len(sys.argv) > 1 else 6
    step('Disclaimer: Enter', 'Return', wait=3)
    for _ in range(12):
        step('Tab', 'Tab', wait=1.2)
    step('File list: Down', 'Down', wait=2)
    step('File list: Up', 'Up', wait=2)
    step('Tab to the entry list', 'Tab', wait=1.5)
    step('Entry list: Down', 'Down', wait=2)
    step('Where Am I (keypad Enter)', 'KP_Enter', wait=2)
    for _ in range(8):
        step('Tab', 'Tab', wait=1)
    step('Linear mode: Space', 'space', wait=2)
    step('Mode menu: Alt+M', 'alt+m', wait=2)
    step('Escape twice (the menu, then the menu bar)', 'Escape', 'Escape', wait=1.5)
    step('Linear mode: Space', 'space', wait=2)
    step('Shift+Tab to Settings', 'shift+Tab', wait=1.5)
    step('Settings: Space', 'space', wait=3)
    step('Base delay: Right', 'Right', wait=2)
    step('Base delay: Right five times', 'Right', 'Right', 'Right', 'Right', 'Right', wait=3)
    step('Tab', 'Tab', wait=1.2)
    step('Tab', 'Tab', wait=1.2)
    step('Tab', 'Tab', wait=1.2)
    step('Text red: Left', 'Left', wait=2)
    step('Settings: Escape', 'Escape', wait=2)
    step('Where Am I (keypad Enter)', 'KP_Enter', wait=2)
    for i in range(switches):
        switch(FORTUNES if i % 2 == 0 else SAMPLES)
        step('Tab', 'Tab', wait=1.5)
        step('Where Am I (keypad Enter)', 'KP_Enter', wait=2.5)
    step('Find: Ctrl+F', 'ctrl+f', wait=2.5)
    start = now()
    typed('cat', wait=2.5)
    steps.append(('Find: type cat', start, now()))
    step('Find: Down', 'Down', wait=1.5)
    step('Find: Tab to the results', 'Tab', wait=1.5)
    step('Find: Enter', 'Return', wait=2.5)
    step('Find: Escape', 'Escape', wait=2)
    step('Help menu: Alt+H, Enter', 'alt+h', 'Return', wait=3)
    step('About: Enter', 'Return', wait=2)
    step('Where Am I (keypad Enter)', 'KP_Enter', wait=2)

    said = spoken()
    announced = placed = 0
    after_switch = False
    for name, start, end in steps:
        words = heard(said, start, end)
        print(f'## {name}')
        for line in words:
            print(f'   {line[:200]}')
        if name.startswith('Open Library'):
            announced += any(w.startswith('notification') for w in words)
            after_switch = True
        elif after_switch and name.startswith('Where Am I'):
            placed += bool(words) and not any('Could not find' in w for w in words)
            after_switch = False
    print(f'\nLibrary switches typed into the chooser: {switches}; the new library announced '
          f'after {announced}; Where Am I found its place after {placed}.')


if __name__ == '__main__':
    main()
