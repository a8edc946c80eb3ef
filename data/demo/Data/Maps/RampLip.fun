<?xml version="1.0" encoding="utf-8"?>
<!-- The jump of race1: the box of RampLip.coll over the ramp's upper half
     ("RampLip" of Island.race1.xml) is the detector, set off by a boat
     that touches it heading west along lane 2 (the node's X axis, east,
     turned clockwise by 180 degrees). -->
<Funky>
  <Script>RampJump</Script>
  <Align>180</Align>
</Funky>
