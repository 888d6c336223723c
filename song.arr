[Pianoroll]
Horizontal position=0
Vertical position=400
