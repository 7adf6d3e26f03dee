#!/usr/bin/env python3
"""Writes the CAD-CAM palette's SVG icons (our own drawings) into
assets/icons/cadcam: the numbered set, the lathe set and the duotone set.
Every stroke is currentColor, so the palette tints them; the duotone set adds
a light fill of the same colour under the main shape. Run from the repository
root; --check fails when a file differs from what it would write."""
import os
import sys

S = 'fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"'
DOT = 'fill="currentColor" stroke="none"'

# Each glyph: (strokes, fill shape for the duotone set or None). 24 x 24.
G = {
    'hand': ('<path d="M8 12V5.5a1.5 1.5 0 0 1 3 0V11M11 10V4a1.5 1.5 0 0 1 3 0v7M14 10.5V5.5a1.5 1.5 0 0 1 3 0V13'
             'M17 9.5a1.5 1.5 0 0 1 3 0V14a7 7 0 0 1-7 7h-1a6 6 0 0 1-5-2.7L4.3 14a1.6 1.6 0 0 1 2.6-1.8L8 14"/>', None),
    'select': ('<path d="M5 3l13 7-6 1.5L9 18z"/>', '<path d="M5 3l13 7-6 1.5L9 18z"/>'),
    'marquee': ('<rect x="3" y="4" width="18" height="14" rx="1" stroke-dasharray="3 2.5"/><path d="M13 13l7 4-3 1-1 3z"/>', None),
    'line': ('<path d="M4 20L20 4"/><circle cx="4" cy="20" r="1.6" ' + DOT + '/><circle cx="20" cy="4" r="1.6" ' + DOT + '/>', None),
    'obline': ('<path d="M3 18h6l11-11"/><path d="M9 18a5 5 0 0 0-1.6-3.6"/>', None),
    'arc': ('<path d="M4 19a12 12 0 0 1 16-13"/><circle cx="4" cy="19" r="1.6" ' + DOT + '/><circle cx="20" cy="6" r="1.6" ' + DOT + '/>', None),
    'circle': ('<circle cx="12" cy="12" r="8"/><circle cx="12" cy="12" r="1.3" ' + DOT + '/>', '<circle cx="12" cy="12" r="8"/>'),
    'groove': ('<path d="M2 8h6v8h8V8h6"/><path d="M2 19h20" stroke-dasharray="4 2 1 2"/>', '<path d="M8 8v8h8V8z"/>'),
    'facing': ('<path d="M14 3v18"/><path d="M4 6h10M4 18h10"/><path d="M18 8l-4 4 4 4"/>', None),
    'hole': ('<circle cx="12" cy="12" r="5"/><path d="M12 3v4M12 17v4M3 12h4M17 12h4"/>', '<circle cx="12" cy="12" r="5"/>'),
    'rhole': ('<rect x="3" y="6" width="18" height="12" rx="2"/><circle cx="12" cy="12" r="3"/><path d="M12 2v4"/>', None),
    'rslot': ('<rect x="3" y="6" width="18" height="12" rx="2"/><rect x="8" y="10" width="8" height="4" rx="2"/>', None),
    'region': ('<path d="M4 6l7-3 9 5-2 11-11 2-4-8z"/><path d="M7 9l4-2 6 3-1 6-7 1-2-4z" stroke-dasharray="2 2"/>', '<path d="M4 6l7-3 9 5-2 11-11 2-4-8z"/>'),
    'rectangle': ('<rect x="4" y="6" width="16" height="12" rx="0.5"/>', '<rect x="4" y="6" width="16" height="12"/>'),
    'pocket': ('<rect x="3" y="5" width="18" height="14" rx="2"/><rect x="7" y="9" width="10" height="6" rx="1"/>', '<rect x="7" y="9" width="10" height="6"/>'),
    'polygon': ('<path d="M12 3l7.8 4.5v9L12 21l-7.8-4.5v-9z"/>', '<path d="M12 3l7.8 4.5v9L12 21l-7.8-4.5v-9z"/>'),
    'slot': ('<path d="M8 8h8a4 4 0 0 1 0 8H8a4 4 0 0 1 0-8z"/><path d="M8 12h8" stroke-dasharray="2 2"/>', '<path d="M8 8h8a4 4 0 0 1 0 8H8a4 4 0 0 1 0-8z"/>'),
    'trim': ('<circle cx="6" cy="7" r="2.5"/><circle cx="6" cy="17" r="2.5"/><path d="M8 8.5L20 17M8 15.5L20 7"/>', None),
    'offset': ('<path d="M4 17c4-8 12-8 16 0"/><path d="M4 11c4-6 12-6 16 0" stroke-dasharray="2.5 2"/><path d="M12 13v-4M10.5 10.5L12 9l1.5 1.5"/>', None),
    'chamfer': ('<path d="M4 4v16h16"/><path d="M4 12l8 8" /><path d="M4 4v8M12 20h8" stroke-width="2.6"/>', None),
    'fillet': ('<path d="M4 4v8a8 8 0 0 0 8 8h8"/><path d="M4 12h8v8" stroke-dasharray="2 2"/>', None),
    'mirror_pick': ('<path d="M12 3v18" stroke-dasharray="2 2"/><path d="M9 6L3 18h6zM15 6l6 12h-6z"/>', '<path d="M15 6l6 12h-6z"/>'),
    'dim_linear': ('<path d="M4 5v8M20 5v8M4 10h16M7 8l-3 2 3 2M17 8l3 2-3 2"/><path d="M4 19h16"/>', None),
    'dim_diam': ('<circle cx="12" cy="12" r="7"/><path d="M7 17L17 7"/><path d="M5 5l14 14" stroke-width="1.2"/>', None),
    'dim_chamfer': ('<path d="M4 4v16h16"/><path d="M4 13l7 7"/><path d="M9 8l8 8M15 16h2v-2"/>', None),
    'dim_radius': ('<path d="M5 19a14 14 0 0 1 14-14"/><path d="M19 19L9.5 9.5M12 9.5H9.5V12"/><circle cx="19" cy="19" r="1.4" ' + DOT + '/>', None),
    'dim_angle': ('<path d="M4 20h16M4 20L16 6"/><path d="M13 20a9 9 0 0 0-2.3-6"/>', None),
    'text': ('<path d="M5 6V4h14v2M12 4v16M9 20h6"/>', None),
    'balloon': ('<circle cx="15" cy="9" r="5"/><path d="M11.5 12.5L4 20"/><path d="M14 7.5l1.2-.8V11.5"/>', '<circle cx="15" cy="9" r="5"/>'),
    'gdt': ('<rect x="2" y="7" width="20" height="10" rx="1"/><path d="M9 7v10M16 7v10"/><circle cx="5.5" cy="12" r="2"/>', '<rect x="2" y="7" width="7" height="10"/>'),
    'datum': ('<path d="M6 20h12l-6-7z"/><rect x="8" y="3" width="8" height="7" rx="1"/><path d="M12 10v3"/>', '<path d="M6 20h12l-6-7z"/>'),
    'section': ('<path d="M4 12h16" stroke-dasharray="6 2 1 2"/><path d="M4 6v6M20 6v6M4 6l3 3M20 6l-3 3"/>', None),
    'rough': ('<path d="M3 13l4 7 10-16h5"/><path d="M7 20h0"/>', None),
    'thread': ('<path d="M4 7h16M4 17h16"/><path d="M6 7l2 10M10 7l2 10M14 7l2 10M18 7l2 10"/>', None),
    'trace': ('<path d="M3 19h4v-6h5l3-4h6"/><circle cx="3" cy="19" r="1.5" ' + DOT + '/><circle cx="21" cy="9" r="1.5" ' + DOT + '/>', None),
    'trace2': ('<path d="M3 19h4v-6h5l3-4h6"/><path d="M3 22h6v-4h6" stroke-dasharray="2 2"/>', None),
    'eraser': ('<path d="M4 16l9-9 7 7-5 5H8z"/><path d="M9 11l7 7M12 21h8"/>', None),
    'snap': ('<rect x="8" y="8" width="8" height="8"/><path d="M12 2v4M12 18v4M2 12h4M18 12h4"/>', None),
    'open': ('<path d="M3 7h6l2 2h10v10H3z"/><path d="M3 11h18"/>', None),
    'save': ('<path d="M4 4h13l3 3v13H4z"/><path d="M8 4v5h7V4M8 20v-6h8v6"/>', None),
    'gcode': ('<path d="M8 7l-5 5 5 5M16 7l5 5-5 5M14 4l-4 16"/>', None),
    'clear': ('<path d="M4 7h16M10 7V4h4v3M6 7l1 13h10l1-13M10 11v6M14 11v6"/>', None),
    'new': ('<path d="M6 3h8l4 4v14H6z"/><path d="M14 3v4h4M12 11v6M9 14h6"/>', None),
    'save_as': ('<path d="M4 4h11l3 3v5M4 4v16h8"/><path d="M8 4v5h6V4M15 20l5-5 2 2-5 5h-2z"/>', None),
    'print': ('<path d="M7 9V3h10v6M7 17H4v-8h16v8h-3"/><rect x="7" y="14" width="10" height="7"/>', None),
    'freehand': ('<path d="M3 17c3-6 5 2 8-3s4-8 7-4 2 7 3 8"/>', None),
}

NUMBERED = {
    'hand': '03_sposta_foglio', 'select': '01_seleziona', 'marquee': '02_selezione_area', 'line': '04_linea',
    'arc': '05_arco', 'circle': '06_cerchio', 'chamfer': '07_smusso', 'groove': '08_gola', 'thread': '09_filettatura',
    'dim_linear': '10_quota', 'eraser': '11_gomma', 'trim': '12_taglia', 'snap': '13_punto_snap',
    'hole': '15_aggiungi_foro_interno', 'open': '16_apri_disegno', 'save': '17_salva_disegno',
    'gcode': '18_genera_gcode', 'clear': '19_cancella_tutto', 'trace': '20_profilo', 'new': '21_nuovo_disegno',
    'save_as': '22_salva_come', 'print': '23_stampa_pdf', 'rhole': '24_foro_radiale', 'rslot': '25_cava_radiale',
    'rectangle': '26_rettangolo', 'polygon': '27_poligono', 'slot': '28_asola', 'pocket': '29_tasca',
    'freehand': '30_mano_libera', 'text': '31_testo',
}
LATHE = ['hand', 'select', 'line', 'obline', 'arc', 'circle', 'groove', 'facing', 'hole', 'rhole', 'rslot',
         'rectangle', 'pocket', 'polygon', 'slot', 'trim', 'offset', 'chamfer', 'fillet', 'mirror_pick', 'dim_linear',
         'dim_diam', 'dim_chamfer', 'dim_radius', 'dim_angle', 'text', 'balloon', 'gdt', 'datum', 'section', 'rough',
         'thread', 'trace', 'trace2']
DUOTONE = ['hand', 'select', 'line', 'obline', 'arc', 'circle', 'hole', 'region', 'rectangle', 'pocket', 'polygon',
           'slot', 'trace', 'trim', 'offset', 'chamfer', 'fillet', 'mirror_pick', 'dim_linear', 'dim_chamfer',
           'dim_radius', 'dim_angle', 'text', 'balloon', 'gdt', 'datum', 'section', 'rough']


def svg(key, duotone=False):
    strokes, fill = G[key]
    under = f'<g fill="currentColor" fill-opacity="0.22" stroke="none">{fill}</g>' if duotone and fill else ''
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
            f'{under}<g {S}>{strokes}</g></svg>\n')


def files():
    out = {f'assets/icons/cadcam/{name}.svg': svg(key) for key, name in NUMBERED.items()}
    out.update({f'assets/icons/cadcam/tornio/{k}.svg': svg(k) for k in LATHE})
    out.update({f'assets/icons/cadcam/duotone/{k}.svg': svg(k, True) for k in DUOTONE})
    return out


def main():
    check = '--check' in sys.argv
    stale = []
    for path, text in files().items():
        old = open(path, encoding='utf-8').read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(path)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
    if stale:
        print('icons out of date:', *stale, sep='\n  ')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
